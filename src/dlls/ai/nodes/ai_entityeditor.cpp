/*
 * Sends the editor the pose and place an entity has now in the running game, and draws a box
 * showing whether the editor took them. RememberEntityPosition fills a table by entity index;
 * UpdateEntityInEditor looks the entity up there and SendToEditor issues the commands. Each
 * command names the entity by its remembered class name and origin, so an entity must be
 * remembered before it can be updated. After a full success the new place is remembered, and the
 * next update starts from it.
 */
#include "dlls/ai/nodes/ai_entityeditor.h"

#include "dlls/ai/nodes/ai_nodeeditor.h"
#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/debug/debugoverlay.h"
#include "dlls/gameinterface/editorlink/editorlink.h"
#include "dlls/physics/ragdolls/ragdollprop.h"
#include "ostrum0/dbg.h"

#include <cstdio>

namespace
{
constexpr float RESULT_BOX_DURATION = 5.0f;
// A turn shorter than this is no turn.
constexpr float MIN_ANGLE_CHANGE = 0.0001f;
constexpr int RESULT_BOX_ALPHA = 0;

CAI_EntityEditor g_EntityEditor;

bool IsEditable(CBaseEntity *pEntity)
{
	return (pEntity->ObjectCaps() & CAI_EntityEditor::FCAP_EDITOR_POSITION) != 0;
}

std::string ThreeFloats(float a, float b, float c)
{
	char text[128];
	snprintf(text, sizeof(text), "%f %f %f", a, b, c);
	return text;
}

// A ragdoll prop's pose as the editor's "angleOverride" key reads it.
std::string EditorPoseText(CBaseEntity *pEntity)
{
	char text[4096];
	RagdollPoseString(pEntity, text, sizeof(text));
	return text;
}
} // namespace

CAI_EntityEditor &EntityEditor()
{
	return g_EntityEditor;
}

void CAI_EntityEditor::RememberEntityPosition(CBaseEntity *pEntity)
{
	if (!pEntity || !IsEditable(pEntity))
		return;
	const int index = pEntity->entindex();
	if (index < 0 || index >= MAX_REMEMBERED)
		return;
	// The table gets its full size at once, so an index that passed the range check above always
	// has a slot.
	if (m_Remembered.empty())
		m_Remembered.resize(MAX_REMEMBERED);
	m_Remembered[index] = {pEntity, pEntity->GetAbsOrigin(), pEntity->GetAbsAngles(), pEntity->GetClassname()};
}

void CAI_EntityEditor::UpdateEntityInEditor(CBaseEntity *pEntity)
{
	if (!pEntity)
		return;
	const Vector &origin = pEntity->GetAbsOrigin();
	const QAngle &angles = pEntity->GetAbsAngles();
	DevMsg(1, "%s\norigin %f %f %f\nangles %f %f %f\n", pEntity->GetClassname(), origin.x, origin.y, origin.z,
		   angles.x, angles.y, angles.z);
	if (IsRagdollProp(pEntity))
		DevMsg(1, "pose: %s\n", EditorPoseText(pEntity).c_str());
	// The position has been printed by now, so outside edit mode this is a plain printout and no
	// box is drawn.
	if (!IsEditable(pEntity) || !NodeEditor().InEditMode())
		return;
	const int index = pEntity->entindex();
	// The size test also covers a table not yet made, where no entity has been remembered.
	const bool bRemembered =
		index >= 0 && index < static_cast<int>(m_Remembered.size()) && m_Remembered[index].m_hEntity.Get() == pEntity;
	if (!bRemembered || !SendToEditor(pEntity, m_Remembered[index]))
	{
		DebugDrawEntityBounds(pEntity, 255, 0, 0, RESULT_BOX_ALPHA, RESULT_BOX_DURATION);
		return;
	}
	DebugDrawEntityBounds(pEntity, 0, 255, 0, RESULT_BOX_ALPHA, RESULT_BOX_DURATION);
	RememberEntityPosition(pEntity);
}

bool CAI_EntityEditor::SendToEditor(CBaseEntity *pEntity, const RememberedEntity_t &remembered) const
{
	const char *pszClass = remembered.m_ClassName.c_str();
	const Vector &at = remembered.m_vecOrigin;
	const QAngle &angles = pEntity->GetAbsAngles();
	bool bTurned;
	if (pEntity->IsBSPModel())
	{
		// A brush entity is turned by the difference from its remembered angles, other entities
		// get absolute angles. Remembered yaw 90 and present yaw 135 send a turn of 45.
		const QAngle change = angles - remembered.m_angAngles;
		const float flChange = Vector(change.x, change.y, change.z).Length();
		// No turn counts as success without a command, so a brush entity that only moved still
		// gets its origin sent.
		bTurned = flChange <= MIN_ANGLE_CHANGE ||
				  Editor_RotateEntity(pszClass, at.x, at.y, at.z, change.x, change.y, change.z, false) == Editor_OK;
	}
	else
	{
		// A ragdoll's pose goes first: the editor turns its parts by it.
		const bool bPosed = !IsRagdollProp(pEntity) || Editor_SetKeyValue(pszClass, at.x, at.y, at.z, "angleOverride",
																		   EditorPoseText(pEntity).c_str(),
																		   false) == Editor_OK;
		const std::string text = ThreeFloats(angles.x, angles.y, angles.z);
		bTurned = bPosed && Editor_SetKeyValue(pszClass, at.x, at.y, at.z, "angles", text.c_str(), false) == Editor_OK;
	}
	if (!bTurned)
		return false;
	// The origin goes last: the commands before it find the entity by its old origin, which this
	// one replaces.
	const Vector &origin = pEntity->GetAbsOrigin();
	const std::string text = ThreeFloats(origin.x, origin.y, origin.z);
	return Editor_SetKeyValue(pszClass, at.x, at.y, at.z, "origin", text.c_str(), false) == Editor_OK;
}
