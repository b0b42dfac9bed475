// The template registry: the level texts of entities kept to be created again
// later (the point templates' captured groups and NPCs marked as templates),
// with the name fix-up that gives each created copy names of its own.
#pragma once

#include "game_shared/datadesc/datadesc.h"
#include "interfaces/string_t.h"

class CBaseEntity;

// The longest template name kept, with its terminator.
constexpr int MAX_TEMPLATE_NAME_LENGTH = 2048;

// One registered entity: its name and its block of level text, "{" to "}".
struct TemplateEntityData_t
{
	CLASS_ALIASES_ROOT(TemplateEntityData_t);
	DATADESC_DECLARE();
	virtual ~TemplateEntityData_t();

	char szTemplateName[MAX_TEMPLATE_NAME_LENGTH] = {};
	// Owned; iMapDataLength bytes.
	char *pszMapText = nullptr;
	// Pooled copy of the text, made on first use.
	string_t iszMapData = STRING_NONE;
	// The allocated size of the text; always above its length.
	int iMapDataLength = 0;
	// The text carries name markers ("&0000") to fill in per instance.
	bool bNeedsEntityIOFixup = false;
	// Owned working copy with the current instance number filled in.
	char *pszFixedMapText = nullptr;
};

// Keeps a copy of the entity's block of text under its name; the new record's
// index, or -1 for an entity without a name.
int RegisterTemplateEntity(CBaseEntity *pEntity, const char *pszMapData, int length);
// Adds a record read back from a save; takes the text buffer. False (the
// buffer freed and an empty record in its place) when the allocated size is
// not above the text's length.
bool TemplateRegistry_AddRestored(const TemplateEntityData_t &fields, const char *pszName, char *pszMapText);
// Keeps the place of a restored record that was refused: a record of the name
// with no text, so that the records after it keep their indices.
void TemplateRegistry_AddEmpty(const char *pszName);

int TemplateRegistry_Count();
const TemplateEntityData_t *TemplateRegistry_Get(int index);
// The record's text, pooled; null for an index outside the registry.
string_t TemplateRegistry_GetText(int index);
// The pooled text of the first record of that name (ignoring case).
string_t TemplateRegistry_FindTextByName(const char *pszName);
bool TemplateRegistry_NeedsFixup(int index);
// The record's text with every marker set to the current instance number.
const char *TemplateRegistry_GetFixedText(int index);
// Starts a new instance: every copy made until the next call shares its number.
void TemplateRegistry_NextInstance();
int TemplateRegistry_CurrentInstance();
void TemplateRegistry_SetCurrentInstance(int instance);
// Marks the references between the group's records and the names they refer
// to, so that each instance's copies refer only to one another.
void TemplateRegistry_PrepareGroupFixup(const int *pIndices, int count);
void TemplateRegistry_Clear();
