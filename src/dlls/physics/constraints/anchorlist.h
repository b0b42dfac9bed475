// CAnchorList: the constraint anchors of a level between their spawn and the
// activation of the constraints that name them. An anchor with a parent leaves
// its entry here and removes itself; an entry lives until the level ends, its
// parent is gone or a later anchor of its name comes.
#pragma once

#include "game_shared/entitylist/ehandle.h"
#include "game_shared/gamesystem.h"
#include "interfaces/string_t.h"
#include "ostrum1/mathlib/vector.h"

#include <vector>

class CBaseEntity;

struct anchor_entry_t
{
	// The anchor's origin relative to its parent.
	Vector localPosition{0.0f, 0.0f, 0.0f};
	EHANDLE hParent;
	string_t iszName = STRING_NONE;
	float massScale = 1.0f;
};

class CAnchorList final : public CAutoGameSystem
{
public:
	void AddToList(string_t iszName, CBaseEntity *pParent, const Vector &localPosition, float massScale);
	// The most recently added entry of the name (compared ignoring case), or null.
	const anchor_entry_t *Find(string_t iszName) const;
	int Count() const { return static_cast<int>(m_list.size()); }
	void LevelShutdownPostEntity() override;

private:
	std::vector<anchor_entry_t> m_list;
};

CAnchorList &ConstraintAnchorList();
