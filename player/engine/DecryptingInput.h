#pragma once
// A byte stream that reads another one and decrypts it as AES-128-CBC with PKCS#7 padding,
// the way encrypted HLS segments come.
struct AVIOContext;

// Over `encrypted` (not owned), with the key and IV as 32 hex digits each; none when either
// is not that. A stream whose end shows that it did not decrypt (a wrong key, cut-off data)
// fails its last read with AVERROR_INVALIDDATA.
AVIOContext* decrypting_input_open(AVIOContext* encrypted, const char* key_hex, const char* iv_hex);
void decrypting_input_close(AVIOContext* io);
