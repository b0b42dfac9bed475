// The pool's life: the one object of the library, its level start and end.
#include "cl_dll/clienteffects/tempents/tempents.h"

#include "cl_dll/clienteffects/tempents/tempentmodels.h"

namespace
{
CTempEnts s_TempEnts;

constexpr const char *kShellModelNames[TEMPENTS_SHELL_MODELS] = {
	"models/weapons/shell.mdl", "models/weapons/rifleshell.mdl", "models/weapons/shotgun_shell.mdl"};
constexpr const char *kFlashSpriteNames[TEMPENTS_FLASH_SPRITES] = {
	"sprites/ar2_muzzle1b.qmt", "sprites/ar2_muzzle2b.qmt", "sprites/ar2_muzzle3b.qmt", "sprites/ar2_muzzle4b.qmt"};
constexpr const char *kFlashGlowName = "sprites/ar2_muzzle1.qmt";
} // namespace

ITempEnts *g_pTempEnts = &s_TempEnts;

CTempEnts &LocalTempEnts()
{
	return s_TempEnts;
}

// Each pool block holds exactly one entity, so no other type may be allocated from it.
CTempEnts::CTempEnts() : m_TempEntsPool(sizeof(C_LocalTempEntity), 25, PoolGrowEqual, "CTempEnts")
{
}

// The blocks go with the pool's blobs; the entities in them are not destroyed.
CTempEnts::~CTempEnts()
{
	m_ActiveTempEnts.Purge();
	m_TempEntsPool.Clear();
}

void CTempEnts::Init()
{
	// Drops the model pointers of an earlier level; they stay null until LevelInit looks them up.
	m_pSpriteGlowFlash = nullptr;
	for (const modeldata_t *&pModel : m_pSpriteMuzzleFlash)
		pModel = nullptr;
	for (const modeldata_t *&pModel : m_pShells)
		pModel = nullptr;
	Clear();
}

void CTempEnts::Shutdown()
{
	LevelShutdown();
}

void CTempEnts::LevelInit()
{
	// Looked up anew for each level. A name the engine does not know leaves null in its slot,
	// which the allocation functions refuse.
	m_pSpriteGlowFlash = TempEntModelOfName(kFlashGlowName);
	for (int i = 0; i < TEMPENTS_FLASH_SPRITES; ++i)
		m_pSpriteMuzzleFlash[i] = TempEntModelOfName(kFlashSpriteNames[i]);
	for (int i = 0; i < TEMPENTS_SHELL_MODELS; ++i)
		m_pShells[i] = TempEntModelOfName(kShellModelNames[i]);
}

void CTempEnts::LevelShutdown()
{
	Clear();
}

void CTempEnts::Clear()
{
	// The list nodes stay in place while the entities are destroyed, because Next still needs
	// them; RemoveAll drops them afterwards. FreeTempEnt would remove the node the loop stands on.
	for (auto i = m_ActiveTempEnts.Head(); i != m_ActiveTempEnts.InvalidIndex(); i = m_ActiveTempEnts.Next(i))
	{
		C_LocalTempEntity *pTemp = m_ActiveTempEnts[i];
		pTemp->RemoveFromLeafSystem();
		// The entity was built with placement new, so its destructor is called by hand before the
		// block returns to the pool.
		pTemp->~C_LocalTempEntity();
		m_TempEntsPool.Free(pTemp);
	}
	m_ActiveTempEnts.RemoveAll();
}

void CTempEnts::IgnoredSlotA(const Vector &, const QAngle &, int, float)
{
}

void CTempEnts::IgnoredSlotB(const Vector &, const QAngle &, int, float, int)
{
}
