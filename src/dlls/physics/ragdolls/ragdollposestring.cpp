// A ragdoll prop's pose as text: "angleOverride" poses the elements it names
// when the ragdoll is built, and the level editor's link writes a ragdoll's
// current pose back in the same form.
#include "dlls/physics/ragdolls/ragdollprop.h"

#include "interfaces/iqphysicsobject.h"
#include "ostrum0/dbg.h"
#include "ostrum1/mathlib/transform3x4.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

namespace
{
// The next comma-separated item of the text from the position; false at its end.
bool RagdollPoseNextItem(const std::string &text, size_t &position, std::string &item)
{
	// A position equal to the size still gives one item, so a text ending in a comma yields a last
	// empty item. Once the final item is taken, position is size + 1 and the next call answers
	// false.
	if (position > text.size())
		return false;
	const size_t comma = text.find(',', position);
	const size_t end = comma == std::string::npos ? text.size() : comma;
	item = text.substr(position, end - position);
	position = end + 1;
	return true;
}

bool RagdollPoseParseIndex(const std::string &item, int &index)
{
	char *pEnd = nullptr;
	const long value = std::strtol(item.c_str(), &pEnd, 10);
	// A text with no leading number leaves pEnd at the start and fails, while "3abc" parses as 3.
	// The range check keeps the cast to int exact and also refuses the extreme values strtol gives
	// on overflow.
	if (pEnd == item.c_str() || value < -1000000 || value > 1000000)
		return false;
	index = static_cast<int>(value);
	return true;
}
} // namespace

int RagdollApplyPoseString(const char *pszText, RagdollObjectList &ragdoll, const Vector &origin,
						   Matrix3x4 *pBoneToWorld, const std::function<void()> &onBadItem)
{
	const std::string text = pszText ? pszText : "";
	size_t position = 0;
	std::string indexItem;
	std::string anglesItem;
	int posed = 0;
	// Items are taken in pairs, so an index with no angles after it ends the loop without a call
	// to onBadItem.
	while (RagdollPoseNextItem(text, position, indexItem) && RagdollPoseNextItem(text, position, anglesItem))
	{
		int element = -1;
		QAngle angles(0.0f, 0.0f, 0.0f);
		const bool parsed = RagdollPoseParseIndex(indexItem, element);
		// Numbers that are absent stay 0: "45" gives pitch 45, yaw 0 and roll 0.
		std::sscanf(anglesItem.c_str(), "%f %f %f", &angles.x, &angles.y, &angles.z);
		if (!parsed || element < 0 || element >= ragdoll.listCount)
		{
			onBadItem();
			continue;
		}
		const RagdollElement &item = ragdoll.list[element];
		Vector elementOrigin = origin;
		// A parent posed by an earlier item already has its new matrix here, so the child hangs
		// from the new pose. A parent named later in the text still has its old matrix at this
		// point.
		if (item.parentIndex >= 0 && item.parentIndex < ragdoll.listCount)
			TransformPoint(item.originParentSpace, pBoneToWorld[ragdoll.boneIndex[item.parentIndex]], elementOrigin);
		Matrix3x4 &boneToWorld = pBoneToWorld[ragdoll.boneIndex[element]];
		AnglesOriginToMatrix3x4(angles, elementOrigin, boneToWorld);
		if (item.pObject)
			item.pObject->SetPosition(elementOrigin, angles, true);
		++posed;
	}
	return posed;
}

void CRagdollProp::ApplyPoseOverride(Matrix3x4 *pBoneToWorld)
{
	RagdollApplyPoseString(STRING(m_anglesOverrideString), m_ragdoll, GetAbsOrigin(), pBoneToWorld,
						   [this]()
						   {
							   const Vector &origin = GetAbsOrigin();
							   Warning("Bad ragdoll pose in entity %s, model (%s) at (%f, %f, %f), model changed?\n",
									   GetDebugName(), STRING(GetModelName()), origin.x, origin.y, origin.z);
						   });
}

bool IsRagdollProp(CBaseEntity *pEntity)
{
	// A null entity answers false, since dynamic_cast of a null pointer gives null.
	return dynamic_cast<CRagdollProp *>(pEntity) != nullptr;
}

void RagdollPoseString(CBaseEntity *pEntity, char *pszBuffer, int bufferSize)
{
	if (!pszBuffer || bufferSize <= 0)
		return;
	// The buffer is emptied before the cast, so an entity of another class leaves a terminated,
	// empty text.
	pszBuffer[0] = '\0';
	auto *pRagdoll = dynamic_cast<CRagdollProp *>(pEntity);
	if (!pRagdoll)
		return;
	std::string text;
	char item[128];
	for (int i = 0; i < pRagdoll->GetElementCount(); ++i)
	{
		const QAngle &angles = pRagdoll->GetElementAngles(i);
		// Only items after the first get a leading comma, so two elements read "0,10.00 20.00
		// 30.00,1,0.00 90.00 0.00".
		std::snprintf(item, sizeof(item), "%s%d,%.2f %.2f %.2f", i ? "," : "", i, angles.x, angles.y, angles.z);
		text += item;
	}
	// A text longer than the buffer is cut at bufferSize - 1 characters and still terminated.
	std::snprintf(pszBuffer, static_cast<size_t>(bufferSize), "%s", text.c_str());
}
