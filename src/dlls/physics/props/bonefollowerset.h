// BoneFollowerSet: the bone followers of one animated owner, one per listed
// bone, each a small entity whose physics shadow is driven to its bone's
// world transform every think of the owner.
#pragma once

#include "game_shared/entitylist/ehandle.h"

#include <string>
#include <vector>

class CBaseAnimating;

struct BoneFollowerEntry
{
	int boneIndex = -1;
	EHANDLE hFollower;
};

// The bone's physics element: the model's own record of it when written, else
// the solid of the model's collision text that rides on the bone; -1 for none.
int BoneFollowerPhysicsElement(CBaseAnimating *pOwner, int bone);

// The bone names of the "bone_followers" block of the model's key-value text,
// in file order; false when the model has no such block.
bool ModelBoneFollowerNames(int modelIndex, std::vector<std::string> &names);

class BoneFollowerSet
{
public:
	// Adds a follower for the named bone; false when none could be made.
	bool Add(CBaseAnimating *pOwner, const char *pszBoneName);
	void InitFromNames(CBaseAnimating *pOwner, int count, const char *const *ppszBoneNames);
	// Drives every follower to its bone.
	void Update();
	// Removes every follower and empties the set.
	void Destroy();
	// The entry at index, or none when out of range.
	BoneFollowerEntry *GetEntry(int index);
	int Count() const { return m_iCount; }

private:
	bool CreateFollowerForBone(BoneFollowerEntry &entry, const char *pszBoneName);

	EHANDLE m_hOwner;
	int m_iCount = 0;
	std::vector<BoneFollowerEntry> m_Entries;
};
