/*
 * Steps a flame sprite's frame by the time passed, asking the sprite's model for its frame count
 * at each step.
 */
#include "cl_dll/clienteffects/entities/flamespriteframes.h"

#include "cl_dll/clienteffects/enginesprite.h"
#include "cl_dll/clienteffects/sprites/c_sprite.h"
#include "cl_dll/clienteffects/sprites/spritemodeldata.h"

#include <algorithm>
#include <cmath>

int FlameSpriteFrameCount(const C_Sprite &sprite)
{
	const CSpriteMaterial *pSprite = GetSpriteMaterialOfModel(sprite.GetModel());
	return pSprite ? std::max(pSprite->GetFrameCount(), 1) : 1;
}

void AdvanceFlameSpriteFrame(C_Sprite &sprite, float flFrameTime)
{
	sprite.m_flFrame += flFrameTime * sprite.m_flSpriteFramerate;
	// With 10 frames, 10.3 becomes 0.3; a long step to 25.4 becomes 0.4, not 5.4.
	if (sprite.m_flFrame >= static_cast<float>(FlameSpriteFrameCount(sprite)))
		sprite.m_flFrame -= std::floor(sprite.m_flFrame);
}
