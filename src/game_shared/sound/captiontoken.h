// The caption token of a sound as both libraries' captions use it: lower-cased
// and at most 255 characters, with the length a caption takes when the token's
// own is not known.
#pragma once

#include <string>

// The caption's length for a duration asked for; a negative one means the
// token's own, which the engine does not report: 2 seconds.
float CaptionDuration(float duration);
std::string CaptionToken(const char *pszToken);
