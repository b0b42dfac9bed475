/*
 * Answers visibility and area queries for a level that is one cluster in one area, so the
 * positions passed in never change a result. PVSForCluster writes the cluster's bit into a
 * caller's set and ClusterInPVS tests it. ResetPVS remembers the caller's buffer and
 * AddOriginToPVS adds to it, so the buffer must stay alive between these calls.
 */
#include "engine/services/levelvisibility.h"

#include "engine/services/serverclients.h"
#include "interfaces/playerbitvec.h"

#include <cstring>

int CLevelVisibility::ClusterForOrigin(const Vector &) const
{
	return LEVEL_CLUSTER;
}

int CLevelVisibility::PVSForCluster(int nCluster, int nOutputLength, unsigned char *pOutput) const
{
	if (nCluster != LEVEL_CLUSTER || !pOutput || nOutputLength <= 0)
		return 0;
	// The whole buffer is cleared, although the returned size covers just the one byte that
	// carries the cluster.
	memset(pOutput, 0, nOutputLength);
	pOutput[0] = 1u << LEVEL_CLUSTER;
	return 1;
}

bool CLevelVisibility::ClusterInPVS(int nCluster, const unsigned char *pPVS, int nPVSSize)
{
	// Cluster n is bit n % 8 of byte n / 8, so 10 is bit 2 of byte 1. A cluster beyond the set
	// counts as unseen.
	return pPVS && nCluster >= 0 && nCluster / 8 < nPVSSize && (pPVS[nCluster / 8] & (1u << (nCluster % 8)));
}

bool CLevelVisibility::OriginInPVS(const Vector &origin, const unsigned char *pPVS, int nPVSSize) const
{
	return ClusterInPVS(ClusterForOrigin(origin), pPVS, nPVSSize);
}

bool CLevelVisibility::BoxInPVS(const Vector &mins, const Vector &, const unsigned char *pPVS, int nPVSSize) const
{
	return ClusterInPVS(ClusterForOrigin(mins), pPVS, nPVSSize);
}

bool CLevelVisibility::HeadnodeVisible(int, const unsigned char *pPVS, int nPVSSize) const
{
	return ClusterInPVS(LEVEL_CLUSTER, pPVS, nPVSSize);
}

void CLevelVisibility::BuildClusterList(VisibilityInfo_t &info) const
{
	info.m_nHeadNode = 0;
	info.m_nClusterCount = 1;
	info.m_pClusters = info.m_pClustersInline;
	info.m_pClustersInline[0] = LEVEL_CLUSTER;
	info.m_nAreaNum = LEVEL_AREA;
	info.m_nAreaNum2 = 0;
}

void CLevelVisibility::ResetPVS(unsigned char *pPVS, int nPVSSize)
{
	m_pBuildPVS = nPVSSize > 0 ? pPVS : nullptr;
	m_nBuildPVSSize = m_pBuildPVS ? nPVSSize : 0;
	if (m_pBuildPVS)
		memset(m_pBuildPVS, 0, m_nBuildPVSSize);
}

void CLevelVisibility::AddOriginToPVS(const Vector &origin)
{
	// PVSForCluster clears its output, so it fills a scratch set that is then merged; writing
	// straight to the buffer would lose earlier origins. Without a buffer the size is 0 and
	// nothing is merged.
	unsigned char seen[MAX_PVS_BYTES];
	int nBytes = PVSForCluster(ClusterForOrigin(origin), m_nBuildPVSSize < MAX_PVS_BYTES ? m_nBuildPVSSize : MAX_PVS_BYTES, seen);
	for (int i = 0; i < nBytes; ++i)
		m_pBuildPVS[i] |= seen[i];
}

void CLevelVisibility::MulticastRecipients(const CServerClients &clients, CPlayerBitVec &playerBits) const
{
	playerBits.ClearAll();
	// Clients count from 1 and bits from 0: client 1 is bit 0.
	for (int index = 1; index <= clients.MaxClients() && index <= CPlayerBitVec::NUM_BITS; ++index)
	{
		if (clients.IsConnected(index))
			playerBits.Set(index - 1);
	}
}

int CLevelVisibility::AreaForOrigin(const Vector &) const
{
	return LEVEL_AREA;
}

void CLevelVisibility::AreaBits(int nArea, unsigned char *pBits, int nBufferLength) const
{
	if (!pBits || nBufferLength <= 0)
		return;
	memset(pBits, 0, nBufferLength);
	if (nArea == LEVEL_AREA && LEVEL_AREA / 8 < nBufferLength)
		pBits[LEVEL_AREA / 8] |= 1u << (LEVEL_AREA % 8);
}

bool CLevelVisibility::AreasConnected(int nArea1, int nArea2) const
{
	return nArea1 == LEVEL_AREA && nArea2 == LEVEL_AREA;
}
