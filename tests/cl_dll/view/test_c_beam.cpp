// The beam entity: its speed arrives in tenths and its collision bounds span its ends.
#include "cl_dll/baseentity/baseentityfixture.h"

#include "cl_dll/view/c_beam.h"
#include "interfaces/recvtable.h"

#include <cstring>

namespace
{
using baseentitytest::BaseEntityTest;

// Compares names only in the beam's own table and does not descend into nested ones; a name not
// found there gives null, so the caller must check before using the result.
const RecvPropDesc *FindBeamProp(const char *pszName)
{
	const RecvPropTable *pTable = C_Beam::GetClientClassStatic()->m_pRecvTable;
	for (int i = 0; i < pTable->m_nProps; ++i)
		if (std::strcmp(pTable->m_pProps[i].m_pName, pszName) == 0)
			return &pTable->m_pProps[i];
	return nullptr;
}

using BeamEntityTest = BaseEntityTest;

TEST_F(BeamEntityTest, TheSpeedArrivesInTenths)
{
	const RecvPropDesc *pSpeed = FindBeamProp("m_fSpeed");
	ASSERT_NE(pSpeed, nullptr);
	ASSERT_NE(pSpeed->m_ValueProxy, nullptr);
	auto *pBeam = Networked<C_Beam>(3);
	RecvValue value;
	value.m_pProp = pSpeed;
	value.m_flFloat = 50.0f;
	// The proxy writes through a raw address, so the field is located as the object's start plus
	// the property's offset; the 50 sent must land there as 5.
	pSpeed->m_ValueProxy(&value, pBeam, reinterpret_cast<char *>(pBeam) + pSpeed->m_nOffset);
	EXPECT_FLOAT_EQ(pBeam->m_fSpeed, 5.0f);
	pBeam->Release();
}

TEST_F(BeamEntityTest, APointsBeamsBoundsSpanItsOriginAndEnd)
{
	auto *pBeam = Networked<C_Beam>(3);
	pBeam->m_nBeamType = ENTBEAM_POINTS;
	pBeam->m_vecEndPos = Vector(10, -5, 3);
	Vector mins;
	Vector maxs;
	pBeam->ComputeBounds(mins, maxs);
	// Each axis runs from the smaller to the larger of 0 and the end's coordinate, so the -5 in y
	// becomes a minimum while x and z start at 0.
	EXPECT_EQ(mins, Vector(0, -5, 0));
	EXPECT_EQ(maxs, Vector(10, 0, 3));
	pBeam->RelinkBeam();
	EXPECT_EQ(pBeam->CollisionProp()->OBBMins(), Vector(0, -5, 0));
	EXPECT_EQ(pBeam->CollisionProp()->OBBMaxs(), Vector(10, 0, 3));
	pBeam->Release();
}

TEST_F(BeamEntityTest, AnEntitiesBeamWithoutItsStartEntityStartsAtItsOrigin)
{
	auto *pBeam = Networked<C_Beam>(3);
	pBeam->SetAbsOrigin(Vector(4, 4, 4));
	pBeam->m_nBeamType = ENTBEAM_ENTS;
	pBeam->m_nNumBeamEnts = 2;
	pBeam->m_vecEndPos = Vector(8, 0, 4);
	EXPECT_EQ(pBeam->GetAbsStartPos(), Vector(4, 4, 4));
	Vector mins;
	Vector maxs;
	pBeam->ComputeBounds(mins, maxs);
	// Bounds are relative to the origin: (8, 0, 4) less (4, 4, 4) is (4, -4, 0).
	EXPECT_EQ(mins, Vector(0, -4, 0));
	EXPECT_EQ(maxs, Vector(4, 0, 0));
	pBeam->Release();
}

} // namespace
