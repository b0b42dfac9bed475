// The frame stepping the fire and plasma entities share for the flame sprites
// they own and animate themselves.
#pragma once

class C_Sprite;

// The frames of the sprite's model; 1 for a model without sprite data.
int FlameSpriteFrameCount(const C_Sprite &sprite);
// The frame moves on by the frame time x the sprite's frame rate; once it
// reaches the frame count only its fractional part is kept.
void AdvanceFlameSpriteFrame(C_Sprite &sprite, float flFrameTime);
