// The sprite trail's network class "CSpriteTrail" with its receive table
// "DT_SpriteTrail", and its map class "env_spritetrail".
#include "cl_dll/clienteffects/sprites/c_spritetrail.h"

#include "cl_dll/clientframework/classmap/classmap.h"
#include "cl_dll/clientframework/recvtables/recvpropbuilders.h"

#include <cstddef>

// Builds on the sprite's table, so a trail receives the sprite's values too. Widths and lengths
// are stored as they arrive, without the setters' division by the sky-box scale, so they must be
// sent in sky-box units. No entry reacts to a change; OnDataChanged compares the sky-box settings
// afterwards.
RECEIVE_TABLE_BEGIN_DERIVED(DT_SpriteTrail, DT_Sprite)
	MakeRecvPropFloat("m_flLifeTime", static_cast<int>(offsetof(C_SpriteTrail, m_flLifeTime))),
	MakeRecvPropFloat("m_flStartWidth", static_cast<int>(offsetof(C_SpriteTrail, m_flStartWidth))),
	MakeRecvPropFloat("m_flEndWidth", static_cast<int>(offsetof(C_SpriteTrail, m_flEndWidth))),
	MakeRecvPropFloat("m_flStartWidthVariance", static_cast<int>(offsetof(C_SpriteTrail, m_flStartWidthVariance))),
	MakeRecvPropFloat("m_flTextureRes", static_cast<int>(offsetof(C_SpriteTrail, m_flTextureRes))),
	MakeRecvPropFloat("m_flMinFadeLength", static_cast<int>(offsetof(C_SpriteTrail, m_flMinFadeLength))),
	MakeRecvPropVector("m_vecSkyboxOrigin", static_cast<int>(offsetof(C_SpriteTrail, m_vecSkyboxOrigin))),
	MakeRecvPropFloat("m_flSkyboxScale", static_cast<int>(offsetof(C_SpriteTrail, m_flSkyboxScale))),
RECEIVE_TABLE_END(DT_SpriteTrail);

// The offsets above are those of C_SpriteTrail, so the table must be registered with that class.
CLIENT_NETCLASS_REGISTER(C_SpriteTrail, DT_SpriteTrail, CSpriteTrail)

ENTITY_FACTORY(env_spritetrail, C_SpriteTrail);
