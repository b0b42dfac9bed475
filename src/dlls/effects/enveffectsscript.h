// CEnvEffectsScript ("env_effectscript"): an animated model whose animation
// events 16 and 17 start and stop named sprite trails and sprites at its
// attachments. The effects are declared in "effect" blocks of a text script
// that the entity names.
#pragma once

#include "dlls/entities/animation/baseanimating.h"

#include <vector>

struct inputparams_t;

// One "effect" block of a script with what it made while running.
struct EffectScriptEntry
{
	static constexpr int TYPE_NONE = 0;
	static constexpr int TYPE_TRAIL = 1;
	static constexpr int TYPE_SPRITE = 2;
	static constexpr int NAME_SIZE = 128;

	char m_szName[NAME_SIZE] = {};
	EHANDLE m_hTrail;
	EHANDLE m_hSprite;
	int m_nType = TYPE_NONE;
	int m_nRenderMode = 5;
	int m_nRed = 255;
	int m_nGreen = 0;
	int m_nBlue = 0;
	int m_nAlpha = 255;
	char m_szAttachment[NAME_SIZE] = {};
	char m_szMaterial[NAME_SIZE] = {};
	float m_flScale = 1.0f;
	float m_flFadeTime = 1.0f;
	float m_flTextureScale = -1.0f;
	bool m_bStopFollowOnKill = false;
	bool m_bActive = false;
};

// What one entry has running, as a save holds it: the entries themselves are
// read from the script again when a game loads.
struct EffectScriptRunState
{
	CLASS_ALIASES_ROOT(EffectScriptRunState);
	DATADESC_DECLARE();
	virtual ~EffectScriptRunState() = default;

	char m_szName[EffectScriptEntry::NAME_SIZE] = {};
	EHANDLE m_hTrail;
	EHANDLE m_hSprite;
	bool m_bActive = false;
};

class CEnvEffectsScript : public CBaseAnimating
{
public:
	CLASS_ALIASES(CEnvEffectsScript, CBaseAnimating);
	DATADESC_DECLARE();

	static constexpr int EVENT_START = 16;
	static constexpr int EVENT_STOP = 17;
	// The longest token a script may hold, its terminator not counted.
	static constexpr int MAX_TOKEN = 1203;

	void Precache() override;
	void Spawn() override;
	// The running state of the entries goes into the save, and back onto the
	// entries of the same place and name once the script is read again.
	void OnSave(IEntitySaveUtils *pUtils) override;
	void OnRestore() override;
	int UpdateTransmitState() override;
	void OnAnimationEvent(AnimationEventRecord *pEvent) override;

	// Reads the script of that game path in place of the entries held.
	void LoadScript(const char *pszPath);
	// Reads script text in place of the entries held.
	void ParseScript(const char *pszText);
	// The entry of that name, letter case ignored; null when none.
	EffectScriptEntry *FindEntry(const char *pszName);
	const std::vector<EffectScriptEntry> &Entries() const { return m_Entries; }

	void Think() override;
	void InputSetSequence(inputparams_t &params);

	string_t m_iszScriptName = STRING_NONE;

private:
	// The next token into m_szToken; false at the end of the text.
	bool NextToken();
	void ParseEffectBlock();
	void ReadEntryKey(EffectScriptEntry &entry);
	void StartEffect(EffectScriptEntry &entry);
	void StopEffect(EffectScriptEntry &entry);
	void StartTrail(EffectScriptEntry &entry);
	void StartSprite(EffectScriptEntry &entry);
	// Lets the effect stay where its attachment is now, then fades it out.
	void RetireEffect(EffectScriptEntry &entry, CBaseEntity *pEffect);

	std::vector<EffectScriptEntry> m_Entries;
	std::vector<EffectScriptRunState> m_SavedRunStates;
	const char *m_pszPosition = nullptr;
	char m_szToken[MAX_TOKEN + 1] = {};
	bool m_bTokenPushedBack = false;
};
