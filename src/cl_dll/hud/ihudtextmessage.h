// IHudTextMessage: the replacement of "#name" references in HUD texts by the
// texts of the engine's text-message records of those names.
#pragma once

class IHudTextMessage
{
public:
	// The text with each reference replaced, into the buffer of that size
	// (always terminated, cut to fit); returns the buffer.
	virtual char *LocaliseText(const char *pszMsg, char *pszBuffer, int nBufferSize) = 0;
	// As LocaliseText, into a buffer of the service's own that the next call reuses.
	virtual char *LocaliseTextBuffered(const char *pszMsg) = 0;
	// For a text "#name", the record's text, and through pMsgDest (when given)
	// the destination a negative effect names; any other text unchanged.
	virtual const char *LookupString(const char *pszMsg, int *pMsgDest = nullptr) = 0;

protected:
	~IHudTextMessage() = default;
};
