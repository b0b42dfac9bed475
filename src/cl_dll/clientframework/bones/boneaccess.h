// Bone access: which models may set up their bones now (ordinary models and
// view models apart), with a stack to change the permissions for a while, the
// model bone counter whose every step makes each entity's cached bones stale,
// and the rate-limited report of a bone setup outside the allowed phases. The
// client interface opens and closes access around each frame; entity code
// pushes wider access around work that may touch bones.
//
// An instance is one entity's record of its cached bones: the owner, the first
// of its bone matrices and which bone categories (bone flag bits) may be read
// from them and written into them in the current counter period.
#pragma once

class C_BaseEntity;
class Matrix3x4;

class CBoneAccess
{
public:
	// Sets both permissions and empties the stack.
	static void SetBoneAccessAllowed(bool bAllowNormal, bool bAllowViewModels);
	// Saves the current permissions and sets new ones; PopBoneAccess restores them.
	static void PushBoneAccess(bool bAllowNormal, bool bAllowViewModels);
	// Restores the permissions of the matching push; nothing on an empty stack.
	static void PopBoneAccess();
	static bool IsNormalAccessAllowed();
	static bool IsViewModelAccessAllowed();
	// The permission that applies to a view model or to any other model.
	static bool IsAccessAllowed(bool bViewModel);
	static int StackDepth();

	// Advances the model bone counter, which makes every cached bone stale.
	static void InvalidateBoneCaches();
	static int BoneCacheCounter();

	// Reports a bone setup outside the allowed phases when a second of real time
	// has passed since the last report (printed only while frames advance);
	// true when this call reported.
	static bool ReportDisallowedAccess(int entityIndex, const char *pszClassName, float realTime, float frameTime);
	// Forgets the time of the last report, so the next one is printed.
	static void ResetReportClock();

	// The entity's record: nothing readable or writable until bones are built.
	C_BaseEntity *m_pOwner = nullptr;
	Matrix3x4 *m_pBones = nullptr;
	int m_nBonesReadable = 0;
	int m_nBonesWritable = 0;
};
