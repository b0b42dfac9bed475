// The sprites the fire-smoke and plasma effects own: plain sprites of their
// own type.
#pragma once

#include "cl_dll/clienteffects/sprites/c_sprite.h"

class C_FireSprite : public C_Sprite
{
public:
	~C_FireSprite() override = default;
};

class C_PlasmaSprite : public C_Sprite
{
public:
	~C_PlasmaSprite() override = default;
	const char *GetClientClassName() override { return "C_PlasmaSprite"; }
};
