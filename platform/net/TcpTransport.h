#pragma once
#include "platform/net/SocketTransport.h"

#include <memory>
#include <string>

namespace lumora::net {

// Opens a TCP connection on the sockets' network thread (one thread for all of them); it
// reports through `sink` from that thread.
std::shared_ptr<SocketTransport> openTcpTransport(const std::string& host, int port,
                                                  SocketTransport::EventSink sink);

} // namespace lumora::net
