/*
 * Plays trails and sprites on a hidden animated model, driven by its animation events. Precache
 * reads the script into m_Entries, one entry per effect. Think advances the animation and fires
 * its events; OnAnimationEvent finds the entry named in the event's options and starts or stops
 * it. An entry holds both its settings from the script and its running state, so saving copies
 * just the state into m_SavedRunStates, and restoring lays it over entries read afresh from the
 * script.
 */
#include "dlls/effects/enveffectsscript.h"

#include "dlls/effects/sprites/spritetrail.h"
#include "dlls/entities/io/inputparams.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/saverestore/restoredentities.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/files.h"
#include "game_shared/saverestore/utlvectordataops.h"
#include "interfaces/iqengineserver.h"
#include "ostrum0/dbg.h"
#include "ostrum1/text/numberconvert.h"
#include "qstdlib/strtools.h"

#include <algorithm>
#include <cstdlib>

namespace
{
constexpr float EFFECTS_SCRIPT_THINK = 0.1f;
constexpr int RENDER_FX_NONE = 0;

// Copies the token, cut so that it fits a script entry's text field.
void CopyField(char (&field)[EffectScriptEntry::NAME_SIZE], const char *pszToken)
{
	Q_strncpy(field, pszToken, EffectScriptEntry::NAME_SIZE);
}

// Reads an integer as "%i" does (decimal, octal or hex with its sign), held
// to the range of int; false when no digits start at the position.
bool ReadScriptInt(const char *&pszText, int &value)
{
	char *pszEnd = nullptr;
	// Base 0 picks the notation from the prefix: "16" is 16, "0x10" is 16 and "010" is 8.
	const long number = strtol(pszText, &pszEnd, 0);
	if (pszEnd == pszText)
		return false;
	// The caller's position moves on only after a successful read, so ReadColor can call this
	// repeatedly along one string.
	pszText = pszEnd;
	value = ClampToInt(number);
	return true;
}

// "r g b a": the values up to the first that is missing are taken.
void ReadColor(const char *pszText, EffectScriptEntry &entry)
{
	// "255 128" sets red and green and leaves blue and alpha as the entry had them.
	for (int *pChannel : {&entry.m_nRed, &entry.m_nGreen, &entry.m_nBlue, &entry.m_nAlpha})
	{
		if (!ReadScriptInt(pszText, *pChannel))
			return;
	}
}

int ReadType(const char *pszValue)
{
	if (Q_stricmp(pszValue, "trail") == 0)
		return EffectScriptEntry::TYPE_TRAIL;
	if (Q_stricmp(pszValue, "sprite") == 0)
		return EffectScriptEntry::TYPE_SPRITE;
	// An unknown type is kept as TYPE_NONE; such an entry can be started and stopped but makes no
	// entity.
	return EffectScriptEntry::TYPE_NONE;
}

bool ReadFlag(const char *pszValue)
{
	int value = 0;
	// "1" and "-2" are true; "0" and text without leading digits, such as "yes", are false.
	return ReadScriptInt(pszValue, value) && value != 0;
}
} // namespace

ENTITY_FACTORY(env_effectscript, CEnvEffectsScript);

DATADESC_BEGIN_ROOT(EffectScriptRunState)
	DATADESC_ARRAY(m_szName, FIELD_CHARACTER, EffectScriptEntry::NAME_SIZE),
	DATADESC_MEMBER(m_hTrail, FIELD_EHANDLE),
	DATADESC_MEMBER(m_hSprite, FIELD_EHANDLE),
	DATADESC_MEMBER(m_bActive, FIELD_BOOLEAN),
DATADESC_END(EffectScriptRunState)

DATADESC_BEGIN(CEnvEffectsScript)
	DATADESC_KEY(m_iszScriptName, FIELD_STRING, "scriptfile"),
	DATADESC_CUSTOM(m_SavedRunStates, (GetUtlVectorDataOps<std::vector<EffectScriptRunState>, FIELD_EMBEDDED>())),
	DATADESC_THINK(Think),
	DATADESC_INPUT_HANDLER(FIELD_STRING, "SetSequence", InputSetSequence),
DATADESC_END(CEnvEffectsScript)

void CEnvEffectsScript::Precache()
{
	BaseClass::Precache();
	PrecacheModel(STRING(GetModelName()));
	if (m_iszScriptName != STRING_NONE)
		LoadScript(STRING(m_iszScriptName));
	else
		Warning("CEnvEffectsScript with no script!\n");
}

void CEnvEffectsScript::Spawn()
{
	Precache();
	BaseClass::Spawn();
	SetModel(STRING(GetModelName()));
	AddEffects(EF_HIDDEN);
	SetThink(&CEnvEffectsScript::Think);
	SetNextThink(CurrentTime() + EFFECTS_SCRIPT_THINK);
}

void CEnvEffectsScript::OnSave(IEntitySaveUtils *pUtils)
{
	BaseClass::OnSave(pUtils);
	// Starts from blank states, one per entry and in the same order, because OnRestore pairs them
	// by index.
	m_SavedRunStates.assign(m_Entries.size(), EffectScriptRunState{});
	for (size_t i = 0; i < m_Entries.size(); ++i)
	{
		EffectScriptRunState &state = m_SavedRunStates[i];
		Q_strncpy(state.m_szName, m_Entries[i].m_szName, EffectScriptEntry::NAME_SIZE);
		state.m_hTrail = m_Entries[i].m_hTrail;
		state.m_hSprite = m_Entries[i].m_hSprite;
		state.m_bActive = m_Entries[i].m_bActive;
	}
}

void CEnvEffectsScript::OnRestore()
{
	BaseClass::OnRestore();
	// Needs the script to have been read already: with no entries the count is 0 and no state is
	// taken over.
	const size_t count = std::min(m_Entries.size(), m_SavedRunStates.size());
	for (size_t i = 0; i < count; ++i)
	{
		EffectScriptRunState &state = m_SavedRunStates[i];
		// The name comes out of save data, so it is terminated before the string compare reads it.
		TerminateRestoredText(state.m_szName);
		EffectScriptEntry &entry = m_Entries[i];
		// A script changed since the save keeps its new entries idle.
		if (Q_stricmp(state.m_szName, entry.m_szName) != 0)
			continue;
		// Both index and name must agree. If the save held a, b, c and the script now has a, c,
		// only a gets its state back, since c now stands where b was.
		entry.m_hTrail = state.m_hTrail;
		entry.m_hSprite = state.m_hSprite;
		entry.m_bActive = state.m_bActive;
	}
	m_SavedRunStates.clear();
}

int CEnvEffectsScript::UpdateTransmitState()
{
	// The entity is sent although it is hidden, as the effects follow it and sit on its
	// attachments.
	return SetTransmitState(EDICTSTATE_ALWAYS);
}

void CEnvEffectsScript::Think()
{
	// The frame is advanced first so that the events fired next belong to the stretch of animation
	// just played.
	StudioFrameAdvance();
	FireAnimationEvents(this);
	SetNextThink(CurrentTime() + EFFECTS_SCRIPT_THINK);
}

void CEnvEffectsScript::InputSetSequence(inputparams_t &params)
{
	const char *pszName = STRING(params.value.StringID());
	if (!*pszName)
		return;
	const int sequence = FindSequence(pszName);
	// An unknown sequence name leaves the current animation running untouched.
	if (sequence < 0 || !IsValidSequence(sequence))
		return;
	ResetSequence(sequence);
	ResetSequenceInfo();
	// Restarts from the first frame, even when the same sequence was already playing.
	SetCycle(0.0f);
	SetPlaybackRate(1.0f);
}

void CEnvEffectsScript::LoadScript(const char *pszPath)
{
	int length = 0;
	unsigned char *pBuffer = UTIL_LoadFileForMe(pszPath, &length);
	if (!pBuffer || length == 0)
	{
		DevMsg(1, "CEnvEffectsScript:  failed to load %s\n", pszPath);
		UTIL_FreeFile(pBuffer);
		// A script that fails to load leaves no entries from an earlier one behind.
		m_Entries.clear();
		return;
	}
	ParseScript(reinterpret_cast<const char *>(pBuffer));
	// The entries hold copies of their text and ParseScript drops its position, so nothing points
	// into the buffer any more.
	UTIL_FreeFile(pBuffer);
}

void CEnvEffectsScript::ParseScript(const char *pszText)
{
	m_Entries.clear();
	m_pszPosition = pszText;
	m_szToken[0] = '\0';
	m_bTokenPushedBack = false;
	while (NextToken())
	{
		if (Q_stricmp(m_szToken, "effect") != 0)
		{
			Warning("CEnvEffectsScript: Unknown entry type '%s'\n", m_szToken);
			// Reading stops at the first stray word outside a block; the effects read before it
			// are kept.
			break;
		}
		ParseEffectBlock();
	}
	m_pszPosition = nullptr;
}

bool CEnvEffectsScript::NextToken()
{
	if (m_bTokenPushedBack)
	{
		// The token is still in m_szToken, so handing it out again only takes clearing the flag.
		// One token at most can be pushed back.
		m_bTokenPushedBack = false;
		return true;
	}
	if (!m_pszPosition || !g_pEngineServer)
		return false;
	m_pszPosition = g_pEngineServer->ReadToken(m_pszPosition, m_szToken, sizeof(m_szToken));
	// A null position marks the end of the text, and it makes further reads fail as well.
	if (!m_pszPosition)
		return false;
	return true;
}

void CEnvEffectsScript::ParseEffectBlock()
{
	EffectScriptEntry entry;
	if (!NextToken())
		return;
	CopyField(entry.m_szName, m_szToken);
	while (true)
	{
		if (!NextToken())
			return;
		if (Q_stricmp(m_szToken, "{") == 0)
			break;
		if (Q_stricmp(m_szToken, "effect") == 0)
		{
			// A name with no block still makes an entry, with default settings. In "effect a
			// effect b { type trail }" the second "effect" ends a, and pushing it back lets
			// ParseScript open b with it.
			m_bTokenPushedBack = true;
			m_Entries.push_back(entry);
			return;
		}
	}
	// The entry is stored only at its closing brace; if the text ends first, it is dropped.
	while (NextToken())
	{
		if (Q_stricmp(m_szToken, "}") == 0)
		{
			m_Entries.push_back(entry);
			return;
		}
		ReadEntryKey(entry);
	}
}

void CEnvEffectsScript::ReadEntryKey(EffectScriptEntry &entry)
{
	enum class Key
	{
		Type,
		Color,
		Attachment,
		Material,
		Scale,
		FadeTime,
		TextureScale,
		StopFollowOnKill
	};
	static const struct
	{
		const char *m_pszName;
		Key m_Key;
	} KEYS[] = {{"type", Key::Type},
				{"color", Key::Color},
				{"attachment", Key::Attachment},
				{"material", Key::Material},
				{"scale", Key::Scale},
				{"fadetime", Key::FadeTime},
				{"texturescale", Key::TextureScale},
				{"stopfollowonkill", Key::StopFollowOnKill}};

	const auto *pKey = std::find_if(std::begin(KEYS), std::end(KEYS),
									[this](const auto &key) { return Q_stricmp(m_szToken, key.m_pszName) == 0; });
	// The order matters: a value is read, overwriting the key in m_szToken, only once the key is
	// known. After an unknown key the next token is looked up as a key itself.
	if (pKey == std::end(KEYS) || !NextToken())
		return;
	switch (pKey->m_Key)
	{
	case Key::Type:
		entry.m_nType = ReadType(m_szToken);
		break;
	case Key::Color:
		ReadColor(m_szToken, entry);
		break;
	case Key::Attachment:
		CopyField(entry.m_szAttachment, m_szToken);
		break;
	case Key::Material:
		CopyField(entry.m_szMaterial, m_szToken);
		// Precached while the script loads, because the entity using the material is created
		// later, on an animation event.
		if (entry.m_szMaterial[0])
			PrecacheModel(entry.m_szMaterial);
		break;
	case Key::Scale:
		entry.m_flScale = static_cast<float>(atof(m_szToken));
		break;
	case Key::FadeTime:
		entry.m_flFadeTime = static_cast<float>(atof(m_szToken));
		break;
	case Key::TextureScale:
	{
		const float flValue = static_cast<float>(atof(m_szToken));
		// The script's value is inverted: 4 is stored as 0.25, and zero or less as 0.
		entry.m_flTextureScale = flValue > 0.0f ? 1.0f / flValue : 0.0f;
		break;
	}
	case Key::StopFollowOnKill:
		entry.m_bStopFollowOnKill = ReadFlag(m_szToken);
		break;
	}
}

EffectScriptEntry *CEnvEffectsScript::FindEntry(const char *pszName)
{
	if (!pszName)
		return nullptr;
	for (EffectScriptEntry &entry : m_Entries)
	{
		// Names are compared without regard to case, and the first of two equal names wins. The
		// pointer returned is valid only until m_Entries changes.
		if (Q_stricmp(entry.m_szName, pszName) == 0)
			return &entry;
	}
	return nullptr;
}

void CEnvEffectsScript::OnAnimationEvent(AnimationEventRecord *pEvent)
{
	if (pEvent->m_nEvent != EVENT_START && pEvent->m_nEvent != EVENT_STOP)
	{
		BaseClass::OnAnimationEvent(pEvent);
		return;
	}
	EffectScriptEntry *pEntry = FindEntry(pEvent->m_pszOptions);
	if (!pEntry)
		return;
	if (pEvent->m_nEvent == EVENT_START)
		StartEffect(*pEntry);
	else
		StopEffect(*pEntry);
}

void CEnvEffectsScript::StartEffect(EffectScriptEntry &entry)
{
	if (entry.m_bActive)
		return;
	if (entry.m_nType == EffectScriptEntry::TYPE_TRAIL)
		StartTrail(entry);
	else if (entry.m_nType == EffectScriptEntry::TYPE_SPRITE)
		StartSprite(entry);
	// Set even if no entity was made, so further start events are ignored until a stop event
	// clears it.
	entry.m_bActive = true;
}

void CEnvEffectsScript::StartTrail(EffectScriptEntry &entry)
{
	// The handle may still hold a trail that was never retired; a second one would overwrite it
	// and leave the first without an owner.
	if (entry.m_hTrail.Get())
		return;
	CSpriteTrail *pTrail = CSpriteTrail::CreateTrail(entry.m_szMaterial, GetAbsOrigin(), false);
	if (!pTrail)
		return;
	entry.m_hTrail = pTrail;
	pTrail->FollowEntity(this);
	pTrail->SetTransparency(entry.m_nRenderMode, entry.m_nRed, entry.m_nGreen, entry.m_nBlue, entry.m_nAlpha,
							RENDER_FX_NONE);
	pTrail->SetStartWidth(entry.m_flScale);
	// ReadEntryKey stores no negative value, so a negative one means the script gave none and the
	// resolution follows the width: a scale of 2 gives 1 / 32.
	pTrail->SetTextureRes(entry.m_flTextureScale < 0.0f ? 1.0f / (entry.m_flScale * 16.0f)
														: entry.m_flTextureScale);
	// The fade time serves twice: as the life of the trail here, and as the fade-out in
	// RetireEffect.
	pTrail->SetLifeTime(entry.m_flFadeTime);
	pTrail->TurnOn();
	pTrail->AttachTo(this, FindAttachment(entry.m_szAttachment));
}

void CEnvEffectsScript::StartSprite(EffectScriptEntry &entry)
{
	// Works as StartTrail does, with the scale setting the sprite's size instead of a width and no
	// texture resolution or lifetime.
	if (entry.m_hSprite.Get())
		return;
	CSprite *pSprite = CSprite::CreateSprite(entry.m_szMaterial, GetAbsOrigin(), false);
	if (!pSprite)
		return;
	entry.m_hSprite = pSprite;
	pSprite->FollowEntity(this);
	pSprite->SetTransparency(entry.m_nRenderMode, entry.m_nRed, entry.m_nGreen, entry.m_nBlue, entry.m_nAlpha,
							 RENDER_FX_NONE);
	pSprite->SetScale(entry.m_flScale);
	pSprite->TurnOn();
	pSprite->AttachTo(this, FindAttachment(entry.m_szAttachment));
}

void CEnvEffectsScript::StopEffect(EffectScriptEntry &entry)
{
	if (!entry.m_bActive)
		return;
	entry.m_bActive = false;
	// Taken by reference, so that clearing it below empties the entry's own handle and the next
	// start can make a new entity.
	EHANDLE &hEffect = entry.m_nType == EffectScriptEntry::TYPE_TRAIL ? entry.m_hTrail : entry.m_hSprite;
	RetireEffect(entry, hEffect.Get());
	hEffect = nullptr;
}

void CEnvEffectsScript::RetireEffect(EffectScriptEntry &entry, CBaseEntity *pEffect)
{
	auto *pSprite = dynamic_cast<CSprite *>(pEffect);
	// Also covers a null effect, as when creation failed or the entity has already gone.
	if (!pSprite)
		return;
	if (entry.m_bStopFollowOnKill)
	{
		Vector origin;
		QAngle angles;
		// The attachment's world position is read before Detach and set after it, so the effect
		// fades where it was instead of moving on with the model.
		GetAttachment(pSprite->m_nAttachment, origin, angles);
		pSprite->Detach();
		pSprite->SetAbsOrigin(origin);
	}
	pSprite->FadeAndDie(entry.m_flFadeTime);
}
