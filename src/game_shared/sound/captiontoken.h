// The caption token of a sound as both libraries' captions use it: lower-cased
// and at most 255 characters, with the length a caption takes when the token's
// own is not known; and the server's table of the tokens sent, under their
// CRC, so that a CRC a client reports missing can be named.
#pragma once

#include "ostrum1/checksum/checksum_crc.h"

#include <cstddef>
#include <string>
#include <string_view>

// Room for the longest token (255 characters) and its terminator.
constexpr size_t CAPTION_TOKEN_SIZE = 256;

// The caption's length for a duration asked for; a negative one means the
// token's own, which the engine does not report: 2 seconds.
float CaptionDuration(float duration);
std::string CaptionToken(const char *pszToken);
// The same token written into the buffer (terminated); returns its length.
size_t CaptionToken(const char *pszToken, char (&szToken)[CAPTION_TOKEN_SIZE]);
// CRC-32 of the (lower-cased) token's characters.
CRC32_t CaptionTokenCrc(std::string_view token);
// Keeps the token under its CRC; a CRC already known keeps its first token.
void RecordCaptionToken(CRC32_t crc, std::string_view token);
// The token of the CRC the first time it is asked for; null when unknown or
// already answered.
const char *TakeUnreportedCaptionToken(CRC32_t crc);
