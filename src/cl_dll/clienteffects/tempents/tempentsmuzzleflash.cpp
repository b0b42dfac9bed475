// The pool's muzzle flashes: which recipe a gun family plays, in first person
// or for another character, and the flash made of local temporary entities.
#include "cl_dll/clienteffects/tempents/tempents.h"

#include "cl_dll/clienteffects/fx/fxmuzzleflash.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/util/enginerandom.h"
#include "interfaces/globalvars.h"
#include "ostrum1/mathlib/angleconversion.h"

namespace
{
// The attachment every recipe of a flash at an origin sits on.
constexpr int FLASH_AT_ORIGIN_ATTACHMENT = 1;
constexpr int FLASH_SPRITE_RENDER_MODE = 5;
constexpr float FLASH_SPRITE_SECONDS = 0.025f;
// Eight sprites, sized down by a countdown from 11 to 4 over 9.
constexpr int FLASH_SPRITE_FIRST_COUNTDOWN = 11;
constexpr int FLASH_SPRITE_LAST_COUNTDOWN = 4;

using FlashRecipe = void (*)(int entityIndex, int attachment);

struct FlashRecipes_t
{
	FlashRecipe m_pFirstPerson;
	FlashRecipe m_pOthers;
};

// The recipes of MuzzleFlash by gun family; a null recipe plays nothing.
FlashRecipes_t AttachedFlashRecipes(int nType)
{
	switch (nType)
	{
	case 1:
		return {&MuzzleFlash_Shotgun_Player, &MuzzleFlash_Shotgun_NPC};
	case 2:
		return {&MuzzleFlash_SMG1_Player, &MuzzleFlash_SMG1_NPC};
	case 4:
		return {&MuzzleFlash_Pistol_Player, &MuzzleFlash_Pistol_NPC};
	case 5:
		return {&MuzzleFlash_Legion_Player, &MuzzleFlash_Strider};
	case 6:
		return {&MuzzleFlash_357_Player, nullptr};
	case 7:
		return {nullptr, &MuzzleFlash_RPG_NPC};
	default:
		return {nullptr, nullptr};
	}
}

// The recipes of MuzzleFlashAtOrigin, which numbers its families apart from
// type 0 (see there).
FlashRecipes_t OriginFlashRecipes(int nType)
{
	switch (nType)
	{
	case 1:
		return {&MuzzleFlash_Shotgun_Player, &MuzzleFlash_Shotgun_NPC};
	case 2:
		return {&MuzzleFlash_SMG1_Player, &MuzzleFlash_SMG1_NPC};
	case 3:
	case 4:
		return {&MuzzleFlash_Pistol_Player, &MuzzleFlash_Pistol_NPC};
	case 5:
		return {&MuzzleFlash_Legion_Player, &MuzzleFlash_Strider};
	default:
		return {nullptr, nullptr};
	}
}

void PlayFlashRecipe(const FlashRecipes_t &recipes, bool bFirstPerson, int nEntityIndex, int nAttachment)
{
	const FlashRecipe pRecipe = bFirstPerson ? recipes.m_pFirstPerson : recipes.m_pOthers;
	if (pRecipe)
		pRecipe(nEntityIndex, nAttachment);
}

float FlashClock()
{
	return g_pFrameState ? g_pFrameState->m_flCurTime : 0.0f;
}

// A flash sprite lit for one short moment at its place, turned by the roll.
void SetUpFlashSprite(C_LocalTempEntity &sprite, const Vector &position, float flSpriteScale)
{
	sprite.SetRenderMode(FLASH_SPRITE_RENDER_MODE);
	sprite.m_nRenderAmount = 255;
	sprite.m_nRenderFX = 0;
	sprite.m_nFlags = LTE_PERSIST;
	sprite.m_flFrame = 0.0f;
	sprite.m_flFrameMax = 0.0f;
	sprite.m_flDieTime = FlashClock() + FLASH_SPRITE_SECONDS;
	sprite.SetLocalOrigin(position);
	sprite.SetVelocity(Vector(0.0f, 0.0f, 0.0f));
	sprite.m_flSpriteScale = flSpriteScale;
	sprite.SetLocalAngles(QAngle(0.0f, 0.0f, static_cast<float>(EngineRandomInt(0, 360))));
}
} // namespace

void CTempEnts::MuzzleFlash(int nType, int nEntityIndex, int nAttachment, bool bFirstPerson)
{
	PlayFlashRecipe(AttachedFlashRecipes(nType), bFirstPerson, nEntityIndex, nAttachment);
}

void CTempEnts::MuzzleFlashAtOrigin(const Vector &origin, const QAngle &angles, int nType, int nEntityIndex,
									bool bFirstPerson)
{
	if (nType != 0)
	{
		PlayFlashRecipe(OriginFlashRecipes(nType), bFirstPerson, nEntityIndex, FLASH_AT_ORIGIN_ATTACHMENT);
		return;
	}
	if (bFirstPerson)
		SpriteMuzzleFlash(origin, angles);
	else
		FX_MuzzleEffect(origin, angles, 1.0f, nEntityIndex, nullptr);
}

void CTempEnts::SpriteMuzzleFlash(const Vector &origin, const QAngle &angles)
{
	Vector forward;
	AnglesToForward(QAngle(angles.x, angles.y, 0.0f), forward);
	float flScale = EngineRandomFloat(1.25f, 1.5f);
	if (flScale < 0.5f)
		flScale = 0.5f;
	int i = 1;
	for (int k = FLASH_SPRITE_FIRST_COUNTDOWN; k >= FLASH_SPRITE_LAST_COUNTDOWN; --k, ++i)
	{
		const Vector position = origin + forward * (static_cast<float>(i) * flScale * 8.0f);
		const modeldata_t *pModel = m_pSpriteMuzzleFlash[EngineRandomInt(0, TEMPENTS_FLASH_SPRITES - 1)];
		C_LocalTempEntity *pSprite = AllocHighPriorityTempEnt(position, pModel);
		if (!pSprite)
			return;
		const float flSpriteScale = EngineRandomFloat(6.0f, 8.0f) * static_cast<float>(k) / 9.0f * flScale / 32.0f;
		SetUpFlashSprite(*pSprite, position, flSpriteScale);
		pSprite->SetRenderColor(164, 164, 164 + EngineRandomInt(0, 64), 255);
	}
	C_LocalTempEntity *pGlow = AllocTempEnt(origin, m_pSpriteGlowFlash);
	if (!pGlow)
		return;
	SetUpFlashSprite(*pGlow, origin, EngineRandomFloat(0.05f, 0.1f));
	pGlow->SetRenderColor(255, 255, 255, 255);
}
