// CPointTemplate ("point_template"): captures up to sixteen named groups of the
// level's entities as text when the level loads and creates fresh copies of
// them at its own place on "ForceSpawn", each copy's names given a suffix of
// its own so that its members talk only to one another.
#pragma once

#include "dlls/entities/base/pointentities.h"
#include "dlls/entities/io/entityoutput.h"
#include "dlls/entities/mapload/mapentities.h"
#include "ostrum1/mathlib/matrix4x4.h"

#include <vector>

constexpr int MAX_POINT_TEMPLATE_NAMES = 16;
// Spawn flags of "point_template".
// The captured entities also spawn in the level as usual.
constexpr int kTemplateFlagKeepTemplateEntities = 0x1;
// The copies keep the names written in the level (no name fix-up).
constexpr int kTemplateFlagPreserveNames = 0x2;

// One captured entity: its registry record and its place relative to the template.
struct template_t
{
	CLASS_ALIASES_ROOT(template_t);
	DATADESC_DECLARE();
	virtual ~template_t() = default;

	int iTemplateIndex = -1;
	// The identity until captured or restored: an entry a save left without it
	// places its copy at the template.
	Matrix4x4 matEntityToTemplate{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

class CPointTemplate : public CLogicalEntity, public IMapEntityTemplate
{
public:
	CLASS_ALIASES(CPointTemplate, CLogicalEntity);
	DATADESC_DECLARE();

	void Spawn() override;
	void Precache() override;
	virtual void PrecacheTemplates();

	void CollectTemplateEntities() override;
	int GetNumCollectedEntities() const override { return static_cast<int>(m_hTemplateEntities.size()); }
	CBaseEntity *GetCollectedEntity(int index) const override;
	void CaptureTemplate(CBaseEntity *pEntity, const char *pszMapData, int length) override;
	bool RemovesTemplateEntities() const override { return !HasSpawnFlags(kTemplateFlagKeepTemplateEntities); }
	void FinishCapture() override;

	int GetNumTemplates() const { return static_cast<int>(m_hTemplates.size()); }
	int GetTemplateIndexForTemplate(int slot) const { return m_hTemplates[static_cast<size_t>(slot)].iTemplateIndex; }
	// Creates and spawns one copy of every template placed relative to the
	// origin and angles; the created entities that still exist are appended to
	// the list. False, with nothing left behind, when one cannot be created, or
	// with a warning when asked while a copy of this template is being made (a
	// template holding an automatic maker of itself asks from that maker's
	// activation, which would go on until the entity list is full).
	bool CreateInstance(const Vector &origin, const QAngle &angles, std::vector<CBaseEntity *> *pEntities);

	void InputForceSpawn(inputparams_t &params);

	string_t m_iszTemplateEntityNames[MAX_POINT_TEMPLATE_NAMES] = {};
	std::vector<EHANDLE> m_hTemplateEntities;
	std::vector<template_t> m_hTemplates;
	COutputNoValue m_pOutputOnSpawned;

private:
	// The text a copy of the slot's template is made from.
	const char *TemplateText(int slot) const;
	// The making of a copy, once CreateInstance has allowed it.
	bool SpawnInstance(const Vector &origin, const QAngle &angles, std::vector<CBaseEntity *> *pEntities);

	// Set while a copy is being made; not saved, as no save happens meanwhile.
	bool m_bMakingInstance = false;
};
