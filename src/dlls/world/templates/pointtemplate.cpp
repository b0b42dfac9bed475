/*
 * Keeps a group of level entities as text plus a relative placement, and builds new entities from
 * both. Capture runs in three steps: CollectTemplateEntities finds the entities, CaptureTemplate
 * registers each one's text and place, and FinishCapture readies the names of the whole group. The
 * texts live in the template registry; m_hTemplates holds only indices into it. CreateInstance
 * guards SpawnInstance, which creates and places the whole copy before any of it spawns.
 */
#include "dlls/world/templates/pointtemplate.h"

#include "dlls/entities/io/chainedcreation.h"
#include "dlls/entities/io/inputparams.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/util.h"
#include "dlls/world/templates/pointtemplateprecacher.h"
#include "dlls/world/templates/templateregistry.h"
#include "game_shared/mapdata/entitymapdata.h"
#include "game_shared/saverestore/utlvectordataops.h"
#include "ostrum0/dbg.h"
#include "ostrum1/mathlib/matrix4x4builders.h"

ENTITY_FACTORY(point_template, CPointTemplate);

// The index is a position in the template registry, so a restored template finds its texts only if
// the registry's records come back in the same order.
DATADESC_BEGIN_ROOT(template_t)
	DATADESC_MEMBER(iTemplateIndex, FIELD_INTEGER),
	DATADESC_MEMBER(matEntityToTemplate, FIELD_VMATRIX),
DATADESC_END(template_t)

DATADESC_BEGIN(CPointTemplate)
	DATADESC_KEY(m_iszTemplateEntityNames[0], FIELD_STRING, "Template01"),
	DATADESC_KEY(m_iszTemplateEntityNames[1], FIELD_STRING, "Template02"),
	DATADESC_KEY(m_iszTemplateEntityNames[2], FIELD_STRING, "Template03"),
	DATADESC_KEY(m_iszTemplateEntityNames[3], FIELD_STRING, "Template04"),
	DATADESC_KEY(m_iszTemplateEntityNames[4], FIELD_STRING, "Template05"),
	DATADESC_KEY(m_iszTemplateEntityNames[5], FIELD_STRING, "Template06"),
	DATADESC_KEY(m_iszTemplateEntityNames[6], FIELD_STRING, "Template07"),
	DATADESC_KEY(m_iszTemplateEntityNames[7], FIELD_STRING, "Template08"),
	DATADESC_KEY(m_iszTemplateEntityNames[8], FIELD_STRING, "Template09"),
	DATADESC_KEY(m_iszTemplateEntityNames[9], FIELD_STRING, "Template10"),
	DATADESC_KEY(m_iszTemplateEntityNames[10], FIELD_STRING, "Template11"),
	DATADESC_KEY(m_iszTemplateEntityNames[11], FIELD_STRING, "Template12"),
	DATADESC_KEY(m_iszTemplateEntityNames[12], FIELD_STRING, "Template13"),
	DATADESC_KEY(m_iszTemplateEntityNames[13], FIELD_STRING, "Template14"),
	DATADESC_KEY(m_iszTemplateEntityNames[14], FIELD_STRING, "Template15"),
	DATADESC_KEY(m_iszTemplateEntityNames[15], FIELD_STRING, "Template16"),
	DATADESC_CUSTOM(m_hTemplateEntities, (GetUtlVectorDataOps<std::vector<EHANDLE>, FIELD_EHANDLE>())),
	DATADESC_CUSTOM(m_hTemplates, (GetUtlVectorDataOps<std::vector<template_t>, FIELD_EMBEDDED>())),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "ForceSpawn", InputForceSpawn),
	DATADESC_OUTPUT(m_pOutputOnSpawned, "OnEntitySpawned"),
DATADESC_END(CPointTemplate)

namespace
{
// The block's text after its opening brace, where the entity reader starts.
const char *BlockBody(const char *pszText)
{
	return *pszText == '{' ? pszText + 1 : pszText;
}
} // namespace

void CPointTemplate::Spawn()
{
	Precache();
}

void CPointTemplate::Precache()
{
	// Only enlists the template: PrecacheTemplates needs m_hTemplates, which CaptureTemplate
	// fills, so the work waits for PrecachePointTemplates.
	PointTemplatePrecacher().AddToPrecache(this);
}

void CPointTemplate::CollectTemplateEntities()
{
	for (const string_t &name : m_iszTemplateEntityNames)
	{
		if (name == STRING_NONE)
			continue;
		// One name may stand for several entities, and the loop below takes them all. An entity
		// found through two slots is added once for each.
		CBaseEntity *pEntity = gEntList.FindEntityByName(nullptr, STRING(name));
		if (!pEntity)
			Warning("Couldn't find any entities named %s, which point_template %s is specifying.\n", STRING(name),
					STRING(GetEntityName()));
		for (; pEntity; pEntity = gEntList.FindEntityByName(pEntity, STRING(name)))
			m_hTemplateEntities.emplace_back(pEntity);
	}
}

CBaseEntity *CPointTemplate::GetCollectedEntity(int index) const
{
	// The index must lie below GetNumCollectedEntities, as it is not checked; the answer is null
	// once the entity is gone.
	return m_hTemplateEntities[static_cast<size_t>(index)].Get();
}

void CPointTemplate::CaptureTemplate(CBaseEntity *pEntity, const char *pszMapData, int length)
{
	// A refused entity, such as one without a name, gets no slot, so slots and collected entities
	// need not line up.
	const int index = RegisterTemplateEntity(pEntity, pszMapData, length);
	if (index == -1)
	{
		Warning("point_template %s failed to add template.\n", STRING(GetEntityName()));
		return;
	}
	// The entity's place is stored as inverse(template) * entity. With no rotation, a template at
	// (100, 0, 0) and an entity at (130, 0, 0) give the offset (30, 0, 0). The rigid inverse
	// suffices because a matrix of origin and angles holds no scale.
	Matrix4x4 templateToWorld = Matrix4x4FromOriginAngles(GetAbsOrigin(), GetAbsAngles());
	Matrix4x4 worldToTemplate;
	InvertRigidMatrix4x4(templateToWorld, worldToTemplate);
	template_t captured;
	captured.iTemplateIndex = index;
	MultiplyMatrix4x4(worldToTemplate, Matrix4x4FromOriginAngles(pEntity->GetAbsOrigin(), pEntity->GetAbsAngles()),
					  captured.matEntityToTemplate);
	m_hTemplates.push_back(captured);
}

void CPointTemplate::FinishCapture()
{
	// The handles serve the capture only; from here on the copies come from the registered texts.
	m_hTemplateEntities.clear();
	if (HasSpawnFlags(kTemplateFlagPreserveNames))
		return;
	// The whole group goes over in one call, since the links are found by comparing each member's
	// values with the names of all members.
	std::vector<int> indices;
	for (const template_t &captured : m_hTemplates)
		indices.push_back(captured.iTemplateIndex);
	TemplateRegistry_PrepareGroupFixup(indices.data(), static_cast<int>(indices.size()));
}

const char *CPointTemplate::TemplateText(int slot) const
{
	// Answers the text as captured, or the registry's own buffer with the current instance number
	// written in. That buffer is rewritten by the next request for the same record, so use the
	// text at once.
	const int index = GetTemplateIndexForTemplate(slot);
	if (HasSpawnFlags(kTemplateFlagPreserveNames) || !TemplateRegistry_NeedsFixup(index))
		return STRING(TemplateRegistry_GetText(index));
	return TemplateRegistry_GetFixedText(index);
}

void CPointTemplate::PrecacheTemplates()
{
	if (m_hTemplates.empty())
	{
		Msg("Precache called on a point_template that has no templates: %s\n", STRING(GetEntityName()));
		return;
	}
	// Precaching needs the classes only, so it starts no instance of its own:
	// the first copy made is the first instance.
	for (int slot = 0; slot < GetNumTemplates(); ++slot)
	{
		const char *pszText = TemplateText(slot);
		// A record may hold an empty text, as those added by TemplateRegistry_AddEmpty do; it
		// names no class to precache.
		if (pszText && *pszText)
			MapEntity_PrecacheEntity(BlockBody(pszText));
	}
}

bool CPointTemplate::CreateInstance(const Vector &origin, const QAngle &angles, std::vector<CBaseEntity *> *pEntities)
{
	if (m_hTemplates.empty())
	{
		Msg("CreateInstance called on a point_template that has no templates: %s\n", STRING(GetEntityName()));
		return false;
	}
	if (m_bMakingInstance)
	{
		Warning("point_template %s is already making a copy; a copy asked for meanwhile (by an entity of the copy?) "
				"is not made\n",
				STRING(GetEntityName()));
		return false;
	}
	// SpawnInstance has several ways out, but all return here, so the flag is cleared after a
	// failure too.
	m_bMakingInstance = true;
	const bool bMade = SpawnInstance(origin, angles, pEntities);
	m_bMakingInstance = false;
	return bMade;
}

bool CPointTemplate::SpawnInstance(const Vector &origin, const QAngle &angles, std::vector<CBaseEntity *> *pEntities)
{
	// Steps the number before the first text is read: the members then share one suffix, which
	// differs from the previous copy's. A failed copy uses up its number as well.
	TemplateRegistry_NextInstance();
	const Matrix4x4 placement = Matrix4x4FromOriginAngles(origin, angles);
	std::vector<HierarchicalSpawn_t> spawnList;
	for (int slot = 0; slot < GetNumTemplates(); ++slot)
	{
		const char *pszText = TemplateText(slot);
		CBaseEntity *pEntity = nullptr;
		if (pszText)
			MapEntity_ParseEntity(&pEntity, BlockBody(pszText));
		// One missing member spoils the copy: those already created, none of them spawned yet, are
		// removed again.
		if (!pEntity)
		{
			Msg("Failed to initialize templated entity with mapdata: %s\n", pszText ? pszText : "");
			for (const HierarchicalSpawn_t &created : spawnList)
				UTIL_Remove(created.m_pEntity);
			return false;
		}
		Matrix4x4 entityToWorld;
		// Applies the stored offset to the new place: (30, 0, 0) with a copy asked for at (500, 0,
		// 0), unrotated, gives (530, 0, 0). The fourth column of the product holds the position.
		MultiplyMatrix4x4(placement, m_hTemplates[static_cast<size_t>(slot)].matEntityToTemplate, entityToWorld);
		QAngle entityAngles;
		Matrix4x4ToAngles(entityToWorld, entityAngles);
		pEntity->SetAbsOrigin(Vector(entityToWorld.m_flMatVal[0][3], entityToWorld.m_flMatVal[1][3], entityToWorld.m_flMatVal[2][3]));
		pEntity->SetAbsAngles(entityAngles);
		spawnList.push_back({pEntity, 0});
	}
	// Handles are taken before spawning because an entity may remove itself while it spawns; the
	// raw pointers of the list could then no longer be tested.
	std::vector<EHANDLE> created;
	for (const HierarchicalSpawn_t &entry : spawnList)
		created.emplace_back(entry.m_pEntity);
	MapEntity_SpawnHierarchicalList(static_cast<int>(spawnList.size()), spawnList.data(), true);
	for (const EHANDLE &hEntity : created)
	{
		if (hEntity.Get())
			pEntities->push_back(hEntity.Get());
	}
	// True even if no member outlived its spawning, so a caller must not count on a filled list.
	return true;
}

void CPointTemplate::InputForceSpawn(inputparams_t &)
{
	if (!ChainMayCreateEntities(this, STRING(GetEntityName())))
		return;
	// The output fires once for the copy, not once per entity, and not at all when the copy fails.
	std::vector<CBaseEntity *> created;
	if (CreateInstance(GetAbsOrigin(), GetAbsAngles(), &created))
		m_pOutputOnSpawned.FireOutput(this, this);
}
