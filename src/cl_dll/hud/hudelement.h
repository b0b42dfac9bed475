// CHudElement: one named element of the HUD the HUD manager finds by name. The
// elements the client interface and the client mode reach by name are declared
// here as first forms with the hooks they call; their drawing comes with the
// HUD's own code.
#pragma once

#include "ostrum1/mathlib/vector.h"

#include <string>

class CHudElement
{
public:
	explicit CHudElement(const char *pszElementName);
	virtual ~CHudElement() = default;
	CHudElement(const CHudElement &) = delete;
	CHudElement &operator=(const CHudElement &) = delete;

	const char *GetName() const { return m_Name.c_str(); }
	virtual void Init() {}
	virtual void VidInit() {}
	virtual void LevelInit() {}
	virtual void LevelShutdown() {}
	virtual void Reset() {}

private:
	std::string m_Name;
};

// "CHudCrosshair": takes the crosshair angle the engine sets.
class CHudCrosshair : public CHudElement
{
public:
	CHudCrosshair() : CHudElement("CHudCrosshair") {}
	virtual void SetCrosshairAngle(const QAngle &angle) { m_vecCrosshairAngle = angle; }
	const QAngle &GetCrosshairAngle() const { return m_vecCrosshairAngle; }

private:
	QAngle m_vecCrosshairAngle{0.0f, 0.0f, 0.0f};
};

// "CHudCloseCaption": shows close captions of sentences and of named captions.
class CHudCloseCaption : public CHudElement
{
public:
	CHudCloseCaption() : CHudElement("CHudCloseCaption") {}
	// A sentence's caption token stream.
	virtual void ProcessSentenceCaptionStream(const char *pszTokenStream) = 0;
	// A caption by name for a duration; bFromSentence false for named captions.
	virtual void ProcessCaption(const char *pszCaptionName, float flDuration, bool bFromSentence) = 0;
	// Closed captions of played sounds: the caption of a lower-cased token for
	// the duration, marked when the sound is the player's own.
	virtual void EmitCaption(const char *pszToken, float flDuration, bool bFromPlayer) = 0;
};

// "CHudJournal": reacts to the keys bound to "toggle_journal".
class CHudJournal : public CHudElement
{
public:
	CHudJournal() : CHudElement("CHudJournal") {}
	// 0 when the journal consumed the key.
	virtual int KeyInput(int down, int keynum, const char *pszCurrentBinding) = 0;
};
