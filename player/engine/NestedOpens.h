#pragma once
// How an input opens the URLs it refers to (HLS playlists, segments and keys): http ones
// through sources of our own, nested in the input's source so that interrupting it ends them
// too; encrypted segments ("crypto+<url>", "crypto:<url>", with the key and IV options)
// through a decrypting stream over such an open; the rest through FFmpeg's own.
struct AVFormatContext;
struct MediaSource;
struct NestedOpens;

// Takes over the context's opens (and its opaque pointer) before the input is opened.
NestedOpens* nested_opens_install(AVFormatContext* input, MediaSource* source);
// After the input is closed.
void nested_opens_free(NestedOpens* opens);
