// CBaseEntity's input dispatch and the inputs every entity has.
#include "dlls/entities/base/baseentity.h"

#include "game_shared/effectdispatch.h"
#include "dlls/entities/animation/baseanimating.h"
#include "dlls/entities/base/entityhierarchy.h"
#include "dlls/entities/datadesc/inputentryindex.h"
#include "dlls/entities/debug/debugoverlay.h"
#include "dlls/entities/io/eventqueue.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/util.h"
#include "ostrum0/dbg.h"
#include "ostrum1/convar/convar.h"
#include "ostrum1/mathlib/angleconversion.h"
#include "qstdlib/strtools.h"

#include <algorithm>
#include <cstring>

ConVar ent_messages_draw("ent_messages_draw", "0", FCVAR_CHEAT, "Visualizes all entity input/output activity.");

namespace
{
// Counts the terminator, so InputAddOutput reads at most 259 characters and cuts off the rest.
constexpr size_t ADD_OUTPUT_TEXT_SIZE = 260;
constexpr float MESSAGE_DRAW_SECONDS = 3.0f;

// Shows an input for a few seconds: a line from who sent it (boxed red) to who
// took it (boxed green), and the input's name there. The line and the name are
// host-view drawings, which a server without a listen-server host does not make.
void DrawInputMessage(CBaseEntity *pReceiver, CBaseEntity *pCaller, const char *pszInputName)
{
	const Vector extent(4, 4, 4);
	if (pCaller)
	{
		DebugDrawLine(pCaller->GetAbsOrigin(), pReceiver->GetAbsOrigin(), 255, 255, 255, false, MESSAGE_DRAW_SECONDS);
		DebugDrawBox(pCaller->GetAbsOrigin(), -extent, extent, 255, 0, 0, 0, MESSAGE_DRAW_SECONDS);
	}
	DebugDrawText(pReceiver->GetAbsOrigin(), pszInputName, false, MESSAGE_DRAW_SECONDS);
	DebugDrawBox(pReceiver->GetAbsOrigin(), -extent, extent, 0, 255, 0, 0, MESSAGE_DRAW_SECONDS);
}

// The text a string input reads: the string, or an empty text for a void value.
const char *InputText(const inputparams_t &params)
{
	return STRING(params.value.StringID());
}

// The owner is told before the entity is queued for removal, while the pointer it receives is
// still usable, and the owner link is then cleared.
void KillEntity(CBaseEntity *pEntity)
{
	if (CBaseEntity *pOwner = pEntity->GetOwnerEntity())
	{
		pOwner->DeathNotice(pEntity);
		pEntity->SetOwnerEntity(nullptr);
	}
	UTIL_Remove(pEntity);
}

// Works depth first, so children go before their parent and each one's owner gets its own death
// notice.
void KillHierarchy(CBaseEntity *pEntity)
{
	CBaseEntity *pChild = pEntity->FirstMoveChild();
	while (pChild)
	{
		// The next sibling is read before the child is killed, because the child's link may no
		// longer be usable afterwards.
		CBaseEntity *pNext = pChild->NextMovePeer();
		KillHierarchy(pChild);
		pChild = pNext;
	}
	KillEntity(pEntity);
}
} // namespace

// Finds the input by name in the class's data description, traces it, converts the value to the
// declared type, then calls the handler or writes the member. Returns false when the input is
// unknown or the value doesn't convert, and in both cases nothing has been delivered. The value is
// taken by copy, so the conversion doesn't change the caller's.
bool CBaseEntity::AcceptInput(const char *pszInputName, CBaseEntity *pActivator, CBaseEntity *pCaller,
							  variant_t value, int outputID)
{
	if (ent_messages_draw.GetBool())
		DrawInputMessage(this, pCaller, pszInputName);

	const fielddesc_t *pField = FindIndexedInputEntry(GetDataDescMap(), pszInputName);
	if (!pField)
	{
		DevMsg(2, "unhandled input: (%s) -> (%s,%s)\n", pszInputName, GetClassname(), GetDebugName());
		return false;
	}

	// Every input delivered is traced once, after the tick it arrives in.
	const char *pszValueText = value.String();
	if (pCaller)
		DevMsg(2, "%d input %s: %s.%s(%s)\n", CurrentTick(), STRING(pCaller->GetEntityName()), GetDebugName(),
			   pszInputName, pszValueText);
	else
		DevMsg(2, "%d input <NULL>: %s.%s(%s)\n", CurrentTick(), GetDebugName(), pszInputName, pszValueText);

	// Must come before the conversion below, so that the overlay shows what was sent.
	if (m_debugOverlays & OVERLAY_MESSAGE_BIT)
		AddTimedDebugMessage(pszInputName, pCaller, value);

	const fieldtype_t fieldType = pField->m_nFieldType;
	// A void value is let through to a string input unconverted; InputText then reads it as empty
	// text. Any other mismatch must convert or the input is refused.
	if (value.FieldType() != fieldType && !(value.FieldType() == FIELD_VOID && fieldType == FIELD_STRING) &&
		!value.ConvertTo(fieldType))
	{
		Warning("!! ERROR: bad input/output link:\n!! %s(%s,%s) doesn't match type from %s(%s)\n", GetClassname(),
				GetDebugName(), pszInputName, pCaller ? pCaller->GetClassname() : "<null>",
				pCaller ? STRING(pCaller->GetEntityName()) : "<null>");
		return false;
	}

	if (pField->m_pfnInput)
	{
		inputparams_t params;
		params.pActivator = pActivator;
		params.pCaller = pCaller;
		params.value = value;
		params.nOutputID = outputID;
		(this->*pField->m_pfnInput)(params);
	}
	else
	{
		// A member input writes its member.
		value.StoreInto(reinterpret_cast<char *>(this) + pField->m_nOffset);
	}

	// A handler or member write may have changed networked state that nothing else reported, so
	// the entity is marked changed after each delivered input.
	NetworkStateChanged();
	return true;
}

void CBaseEntity::InputSetTeam(inputparams_t &params)
{
	ChangeTeam(params.value.Int());
}

void CBaseEntity::InputKill(inputparams_t &)
{
	KillEntity(this);
}

void CBaseEntity::InputKillHierarchy(inputparams_t &)
{
	// Players have to be unlinked first, because KillHierarchy removes whatever still hangs below
	// this entity.
	UnlinkPlayersBelow(this);
	KillHierarchy(this);
}

void CBaseEntity::InputUse(inputparams_t &params)
{
	// A connection's id stamp is no use mode: the input toggles.
	Use(params.pActivator, params.pCaller, USEMODE_TOGGLE, 0.0f);
}

void CBaseEntity::InputAlpha(inputparams_t &params)
{
	// Out-of-range values are clamped rather than wrapped: 300 becomes 255 and -5 becomes 0.
	SetRenderAlpha(std::clamp(params.value.Int(), 0, 255));
}

void CBaseEntity::InputColor(inputparams_t &params)
{
	const color32 color = params.value.Color32();
	SetRenderColorRGB(color.r, color.g, color.b);
}

void CBaseEntity::InputSetParent(inputparams_t &params)
{
	// An attachment index belongs to the old parent's model, so it is reset before the new parent
	// is set.
	SetNetworked(m_iParentAttachment, static_cast<uint8_t>(0));
	SetParent(params.value.StringID(), params.pActivator, -1);
}

// Needs a parent that is already set and animating, and an attachment of the given name on it.
// Each failure warns and returns before anything has been changed.
void CBaseEntity::InputSetParentAttachment(inputparams_t &params)
{
	const char *pszName = m_iName != STRING_NONE ? STRING(m_iName) : GetDebugName();
	CBaseEntity *pParent = GetMoveParent();
	if (!pParent)
	{
		Warning("ERROR: Tried to SetParentAttachment for entity %s (%s), but it has no parent.\n", GetClassname(),
				pszName);
		return;
	}
	CBaseAnimating *pAnimating = pParent->GetBaseAnimating();
	if (!pAnimating)
	{
		Warning("ERROR: Tried to SetParentAttachment for entity %s (%s), but its parent has no model.\n",
				GetClassname(), pszName);
		return;
	}
	int attachment = pAnimating->FindAttachment(InputText(params));
	// Zero counts as not found as well as negative values, so valid attachment indices start at 1.
	if (attachment <= 0)
	{
		Warning("ERROR: Tried to SetParentAttachment for entity %s (%s), but it has no attachment named %s.\n",
				GetClassname(), pszName, InputText(params));
		return;
	}
	SetNetworked(m_iParentAttachment, static_cast<uint8_t>(attachment));
	SetParent(pParent, attachment);
	SetMoveType(MOVETYPE_NONE);
	// Local position and angles are relative to the attachment by now, so zeroing them puts the
	// entity exactly on it and drops any earlier offset.
	SetLocalOrigin(Vector(0, 0, 0));
	SetLocalAngles(QAngle(0, 0, 0));
}

// The default ignores the effect name and answers with the entity's own position and angles.
void CBaseEntity::GetDispatchEffectPosition(const char *, Vector &origin, QAngle &angles)
{
	origin = GetAbsOrigin();
	angles = GetAbsAngles();
}

// The effect starts at the position GetDispatchEffectPosition gives, with the forward direction of
// its angles as the normal. An empty name does nothing.
void CBaseEntity::InputDispatchEffect(inputparams_t &params)
{
	const char *pszName = InputText(params);
	if (!pszName || !*pszName)
		return;
	CEffectData data;
	QAngle angles;
	GetDispatchEffectPosition(pszName, data.m_vOrigin, angles);
	data.m_vStart = data.m_vOrigin;
	AnglesToVectors(angles, &data.m_vNormal, nullptr, nullptr);
	data.m_nEntIndex = edict() ? entindex() : 0;
	// Leading digits are passed to GetDispatchEffectPosition but are not part of the effect's
	// name: "2Sparks" asks for a position with the full text, then dispatches "Sparks".
	while (*pszName >= '0' && *pszName <= '9')
		++pszName;
	DispatchEffect(pszName, data);
}

void CBaseEntity::InputClearParent(inputparams_t &)
{
	SetParent(static_cast<CBaseEntity *>(nullptr), -1);
}

// The name is looked up once, at this moment. The name itself is kept even when no such entity is
// found, and an empty name clears both the name and the handle.
void CBaseEntity::InputSetDamageFilter(inputparams_t &params)
{
	m_iszDamageFilterName = params.value.StringID();
	m_hDamageFilter = m_iszDamageFilterName != STRING_NONE
						  ? gEntList.FindEntityByName(nullptr, STRING(m_iszDamageFilterName))
						  : nullptr;
}

void CBaseEntity::InputEnableDamageForces(inputparams_t &)
{
	RemoveEFlags(ENTFLAG_NO_DAMAGE_FORCES);
}

void CBaseEntity::InputDisableDamageForces(inputparams_t &)
{
	AddEFlags(ENTFLAG_NO_DAMAGE_FORCES);
}

void CBaseEntity::InputDispatchResponse(inputparams_t &params)
{
	DispatchResponse(InputText(params));
}

void CBaseEntity::InputAddContext(inputparams_t &params)
{
	AddContext(InputText(params));
}

// Matches the name ignoring case; a name that isn't stored is ignored. Later entries move down one
// place.
void CBaseEntity::InputRemoveContext(inputparams_t &params)
{
	const int index = FindContextByName(InputText(params));
	if (index >= 0)
		m_ResponseContexts.erase(m_ResponseContexts.begin() + index);
}

void CBaseEntity::InputClearContext(inputparams_t &)
{
	m_ResponseContexts.clear();
}

void CBaseEntity::InputDisableShadow(inputparams_t &)
{
	AddEffects(EF_CASTS_NO_SHADOW);
}

void CBaseEntity::InputEnableShadow(inputparams_t &)
{
	RemoveEffects(EF_CASTS_NO_SHADOW);
}

// Turns the text into a key and a value and hands them to KeyValue, just as a map key would be.
// "OnUser1 door:Open::0.5:1" becomes key "OnUser1" and value "door,Open,,0.5,1".
void CBaseEntity::InputAddOutput(inputparams_t &params)
{
	char text[ADD_OUTPUT_TEXT_SIZE];
	// The text is copied because it is cut and rewritten in place below. Values that aren't
	// strings are read in their printed form.
	Q_strncpy(text, params.value.FieldType() == FIELD_STRING ? InputText(params) : params.value.String(),
			  sizeof(text));
	char *pszRest = strchr(text, ' ');
	if (!pszRest)
	{
		Warning("AddOutput input fired with bad string. Format: <output name> "
				"<targetname>,<inputname>,<parameter>,<delay>,<max times to fire (-1 == infinite)>\n");
		return;
	}
	*pszRest++ = '\0';
	// Each colon after the first space becomes a comma, so an output parameter can't contain a
	// colon of its own.
	std::replace(pszRest, pszRest + strlen(pszRest), ':', ',');
	KeyValue(text, pszRest);
}

// The activator is passed on from the input, while this entity becomes the caller of whatever the
// output fires. The other three user inputs work alike.
void CBaseEntity::InputFireUser1(inputparams_t &params)
{
	m_OnUser1.FireOutput(params.pActivator, this);
}

void CBaseEntity::InputFireUser2(inputparams_t &params)
{
	m_OnUser2.FireOutput(params.pActivator, this);
}

void CBaseEntity::InputFireUser3(inputparams_t &params)
{
	m_OnUser3.FireOutput(params.pActivator, this);
}

void CBaseEntity::InputFireUser4(inputparams_t &params)
{
	m_OnUser4.FireOutput(params.pActivator, this);
}
