// CLevelVisibility: the engine's answers about what can be seen from where. A
// level without visibility data is one cluster (0) in one area (1): every point
// sees every other, and every area is connected to every other.
#pragma once

#include "interfaces/edict.h"
#include "interfaces/playerbitvec.h"
#include "ostrum1/mathlib/vector.h"

class CServerClients;

class CLevelVisibility
{
public:
	static constexpr int LEVEL_CLUSTER = 0;
	static constexpr int LEVEL_AREA = 1;
	// The largest visibility set in bytes.
	static constexpr int MAX_PVS_BYTES = 8192;

	int ClusterForOrigin(const Vector &origin) const;
	// Fills the set of clusters the cluster sees (up to the buffer's length);
	// returns the bytes written, 0 for a cluster the level does not have.
	int PVSForCluster(int nCluster, int nOutputLength, unsigned char *pOutput) const;
	bool OriginInPVS(const Vector &origin, const unsigned char *pPVS, int nPVSSize) const;
	bool BoxInPVS(const Vector &mins, const Vector &maxs, const unsigned char *pPVS, int nPVSSize) const;
	bool HeadnodeVisible(int nNode, const unsigned char *pPVS, int nPVSSize) const;
	void BuildClusterList(VisibilityInfo_t &info) const;

	void ResetPVS(unsigned char *pPVS, int nPVSSize);
	void AddOriginToPVS(const Vector &origin);

	// Every connected client: all of them see and hear every point.
	void MulticastRecipients(const CServerClients &clients, CPlayerBitVec &playerBits) const;

	int AreaForOrigin(const Vector &origin) const;
	void AreaBits(int nArea, unsigned char *pBits, int nBufferLength) const;
	bool AreasConnected(int nArea1, int nArea2) const;

private:
	static bool ClusterInPVS(int nCluster, const unsigned char *pPVS, int nPVSSize);

	// The set being built by ResetPVS and AddOriginToPVS.
	unsigned char *m_pBuildPVS = nullptr;
	int m_nBuildPVSSize = 0;
};
