// The materials particles are drawn with. A particle material handle points
// at one record per material name; particles whose records share a group cell
// are kept in one list and drawn in one batch with the cell's material bound.
#pragma once

class IQMaterial;

// One material pointer: a texture page, or a material that is its own group.
struct ParticleMaterialGroup
{
	IQMaterial *m_pMaterial = nullptr;
};

struct ParticleMaterial
{
	// The texture rectangle, inset by half a texel.
	float m_flUMin = 0.0f;
	float m_flVMin = 0.0f;
	float m_flUMax = 1.0f;
	float m_flVMax = 1.0f;
	// Decides batching: the page's shared cell, or m_GroupMaterial below.
	ParticleMaterialGroup *m_pGroup = nullptr;
	// Holds the material when it is its own group.
	ParticleMaterialGroup m_GroupMaterial;
	IQMaterial *m_pMaterial = nullptr;
};

using PMaterialHandle = ParticleMaterial *;

// The material of a handle; null for a null handle.
inline IQMaterial *ParticleMaterialOf(PMaterialHandle hMaterial)
{
	return hMaterial ? hMaterial->m_pMaterial : nullptr;
}
