#pragma once
#include <string>
#include <vector>

namespace lumora {

// What the chat server knows of one connection, as tests read it.
struct ChatSessionRecord {
    int id = 0;
    bool open = true;
    // A 201 with the room's key was accepted and no 202 followed: the room's lines reach it.
    bool entered = false;
    bool enterRefused = false; // a 201 whose key was not the room's (the connection was closed)
    bool left = false;         // a 202 arrived
    std::string roomId, userId, nickName, richLevel;
    int heartbeats = 0;
    // Every line the connection sent, without its "\n", in order (the latest 1000).
    std::vector<std::string> lines;
};

} // namespace lumora
