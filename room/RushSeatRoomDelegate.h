#pragma once

// What a rush-seat overlay asks of the room it lies over; every method is optional.
class RushSeatRoomDelegate {
public:
    virtual ~RushSeatRoomDelegate() = default;
    // The viewer leaves the room.
    virtual void exitRoom() {}
    // The room is entered again, after a login the overlay asked for.
    virtual void resetLive() {}
    // The login screen closed.
    virtual void loginBackAction() {}
};
