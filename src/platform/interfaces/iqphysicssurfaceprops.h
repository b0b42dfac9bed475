// IQPhysicsSurfaceProps, "QPhysicsSurfaceProps001": the physics library's table
// of surface materials (their density, friction, elasticity, how players walk,
// jump and climb on them, how they sound and the names of their sounds) by
// index and name.
#pragma once

#define QPHYSICSSURFACEPROPS_INTERFACE_VERSION "QPhysicsSurfaceProps001"

// One surface of the table.
struct surfaceprops_t
{
	// Density in kg/m^3, thickness (0: solid), friction and elasticity.
	float m_flDensity;
	float m_flThickness;
	float m_flFriction;
	float m_flElasticity;
	// What a player's top speed and jump speed are multiplied by on it.
	float m_flMaxSpeedFactor;
	float m_flJumpFactor;
	// The game's material; its low byte is the material character ('C' concrete).
	unsigned short m_nGameMaterial;
	// Players climb it like a ladder.
	bool m_bClimbable;
	// The sound names of the left and right foot's steps, as indices of the
	// table's strings (GetString); 0 for none.
	unsigned short m_nStepLeft;
	unsigned short m_nStepRight;
	// The share of speed a body of it loses per second (besides the body's own damping).
	float m_flDampening;
	// How its sounds are chosen: how much sound it reflects, how hard and how
	// rough it sounds to what hits or scrapes it, the hardness and roughness of
	// a hitting surface from which its hard impact and rough scrape sound, and
	// the speed below which it sounds soft (0: none).
	float m_flReflectivity;
	float m_flHardnessFactor;
	float m_flRoughnessFactor;
	float m_flRoughThreshold;
	float m_flHardThreshold;
	float m_flHardVelocityThreshold;
	// Sound names as string indices (GetString), 0 for none: soft and hard
	// impacts, smooth and rough scrapes, a bullet's impact, rolling, breaking
	// and straining.
	unsigned short m_nSoftImpactSound;
	unsigned short m_nHardImpactSound;
	unsigned short m_nSmoothScrapeSound;
	unsigned short m_nRoughScrapeSound;
	unsigned short m_nBulletImpactSound;
	unsigned short m_nRollingSound;
	unsigned short m_nBreakSound;
	unsigned short m_nStrainSound;
};

class IQPhysicsSurfaceProps
{
public:
	virtual int SurfacePropCount() const = 0;
	// The index of a surface name (without regard to case), -1 when unknown.
	virtual int GetSurfaceIndex(const char *pszName) const = 0;
	// Null outside 0 .. count-1.
	virtual const char *GetPropName(int nIndex) const = 0;
	// Density in kg/m^3, thickness (0: solid), friction and elasticity of a
	// surface; an index outside the table answers for surface 0. Each output may be null.
	virtual void GetPhysicsProperties(int nIndex, float *pDensity, float *pThickness, float *pFriction,
									  float *pElasticity) const = 0;
	// Reads the surfaces of a key-value text (the file's name is for messages):
	// a surface already in the table takes the new values under its old index.
	// Returns the number of surfaces read; a broken block is reported and skipped.
	virtual int ParseSurfaceData(const char *pszFileName, const char *pszText) = 0;
	// Null outside 0 .. count-1.
	virtual const surfaceprops_t *GetSurfaceData(int nIndex) const = 0;
	// A string of the table (a step sound's name); null for 0 or an unknown index.
	virtual const char *GetString(unsigned short nStringIndex) const = 0;
	// The level's world material table: for each entry the faces of the world
	// model name, the surface index it stands for. Takes the first count
	// entries (at most the table's size; the others become 0) in place of the
	// last level's; a null table leaves every entry 0.
	virtual void SetWorldMaterialTable(const int *pTable, int count) = 0;
	// The first count entries of the world material table (at most the
	// table's size) into pTable.
	virtual void GetWorldMaterialTable(int *pTable, int count) const = 0;

protected:
	~IQPhysicsSurfaceProps() = default;
};
