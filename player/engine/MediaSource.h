#pragma once
#include <cstdint>

struct AVDictionary;
struct AVIOContext;
struct MediaSource;

// A URL turned into the byte stream the demuxer reads: "http://" and "rtmp://" (any case) pick
// the network kinds, everything else is a local file.
MediaSource* media_source_open(const char* url, const AVDictionary* options);
// A source for a URL that an input refers to (an HLS playlist's variants, segments and keys),
// with the parent's options and then the open's own (the http kind takes "offset" and
// "end_offset": a byte range); interrupting the parent interrupts it too. Ready (its byte
// stream waited for), or none once the parent was interrupted or when it fails.
MediaSource* media_source_open_nested(MediaSource* parent, const char* url, const AVDictionary* own_options);
// Makes the byte stream ready (a network kind waits for its connection): 0, negative on
// failure, -2 when an rtmp server refused the stream.
int media_source_get_io(MediaSource* source);
// 1 video off, 2 video on (rtmp asks the server before its next read).
int media_source_set_video(MediaSource* source, int request);
// Ends blocking I/O from another thread: reads and seeks then fail at once.
void media_source_interrupt(MediaSource* source);
AVIOContext* media_source_io_context(MediaSource* source);
// The options for the demuxer's open when there are any, else none.
AVDictionary** media_source_options(MediaSource* source);
const char* media_source_url(MediaSource* source);
int media_source_is_network(MediaSource* source);
void media_source_close(MediaSource* source);
