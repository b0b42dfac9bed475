// The caption token of a sound as both libraries' captions use it: lower-cased
// and at most 255 characters, with the length a caption takes when the token's
// own is not known; and the server's table of the tokens sent, under their
// CRC, so that a CRC a client reports missing can be named.
#pragma once

#include "ostrum1/checksum/checksum_crc.h"

#include <string>

// The caption's length for a duration asked for; a negative one means the
// token's own, which the engine does not report: 2 seconds.
float CaptionDuration(float duration);
std::string CaptionToken(const char *pszToken);
// CRC-32 of the (lower-cased) token's characters.
CRC32_t CaptionTokenCrc(const std::string &token);
// Keeps the token under its CRC; a CRC already known keeps its first token.
void RecordCaptionToken(CRC32_t crc, const std::string &token);
// The token of the CRC the first time it is asked for; null when unknown or
// already answered.
const char *TakeUnreportedCaptionToken(CRC32_t crc);
