#pragma once
// The most a test waits, in real time, for an exchange with a server on loopback and what the
// client does with its answer on its threads: as long as the client itself waits for an answer
// (a request's own limit). A loaded machine may take many seconds over it and fails no test that
// way; an answer that never comes still fails it, when the client itself would give up.
#include "platform/net/HttpClient.h"

inline const std::chrono::milliseconds kExchangeWait = lumora::HttpRequest{}.timeout;
