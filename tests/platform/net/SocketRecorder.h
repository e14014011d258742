#pragma once
#include "platform/net/AsyncSocket.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The bytes of a text, as a socket writes them.
inline std::vector<uint8_t> bytes(std::string_view text) { return {text.begin(), text.end()}; }

// A socket delegate that writes down every event as a short line, and can keep a read
// waiting after each read the way the rooms do.
struct SocketRecorder : lumora::AsyncSocketDelegate {
    std::vector<std::string> events;
    std::string data;           // everything read, in order
    std::vector<long> readTags; // one per read
    std::vector<size_t> chunkSizes;
    bool readAgain = false;     // ask for the next read (tag 0) after every read
    double extension = -1;      // the answer to a write time-out
    std::vector<std::string> timeouts;

    void onSocketDidConnectToHost(lumora::AsyncSocket&, const std::string& host, int) override
    {
        events.push_back("connected " + host);
    }
    void onSocketDidReadData(lumora::AsyncSocket& socket, const std::vector<uint8_t>& bytes, long tag) override
    {
        data.append(bytes.begin(), bytes.end());
        readTags.push_back(tag);
        chunkSizes.push_back(bytes.size());
        if (readAgain)
            socket.readDataWithTimeout(-1, 0);
    }
    void onSocketDidWriteData(lumora::AsyncSocket&, long tag) override
    {
        events.push_back("wrote " + std::to_string(tag));
    }
    double onSocketShouldTimeoutWriteWithTag(lumora::AsyncSocket&, long tag, double elapsed, size_t bytesDone) override
    {
        timeouts.push_back(std::to_string(tag) + " after " + std::to_string(static_cast<int>(elapsed)) + " s, " +
                           std::to_string(bytesDone) + " bytes");
        return extension;
    }
    void onSocketWillDisconnectWithError(lumora::AsyncSocket&, const lumora::Error& error) override
    {
        events.push_back("will disconnect " + error.domain + " " + std::to_string(error.code));
    }
    void onSocketDidDisconnect(lumora::AsyncSocket&) override { events.push_back("disconnected"); }
};
