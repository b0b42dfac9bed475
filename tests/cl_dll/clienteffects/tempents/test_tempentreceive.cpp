// A temporary entity through the host's decoder: the client class pairs with
// the server's kind by name, the values are written into the kind's receiver
// through its receive table and then PostDataUpdate plays them. A second
// message overwrites every value it carries before its PostDataUpdate; a value
// the sender does not carry keeps what the receiver held.
#include "tempentsfixture.h"

#include "cl_dll/clienteffects/tempents/c_temuzzleflash.h"
#include "cl_dll/clientframework/recvtables/clientclasslist.h"
#include "engine/net/netclasses.h"
#include "engine/net/tempentityplayer.h"
#include "interfaces/serverclass.h"
#include "ostrum1/network/sendpropbuilders.h"
#include "ostrum1/network/sendtable.h"

#include <cstddef>
#include <iterator>

namespace
{
using namespace tempentstest;

// The server's muzzle flash as it sends it.
struct ServerMuzzleFlash
{
	Vector m_vecOrigin{0.0f, 0.0f, 0.0f};
	QAngle m_vecAngles{0.0f, 0.0f, 0.0f};
	float m_flScale = 1.0f;
	int m_nType = 0;
};

SendPropTable &EmptyBaseTable()
{
	static SendPropTable s_Table;
	if (!s_Table.m_pProps)
		s_Table.Construct(nullptr, 0, "DT_BaseTempEntity");
	return s_Table;
}

// The whole kind, or one that does not carry the scale.
SendPropTable &MuzzleFlashTable(bool bWithScale)
{
	static SendProp s_Whole[] = {
		MakeSendPropDataTable("baseclass", 0, &EmptyBaseTable()),
		MakeSendPropVector("m_vecOrigin", offsetof(ServerMuzzleFlash, m_vecOrigin), sizeof(Vector), 0, SENDFLAG_COORD,
						   0.0f, 0.0f),
		MakeSendPropVector("m_vecAngles", offsetof(ServerMuzzleFlash, m_vecAngles), sizeof(QAngle), 0, SENDFLAG_COORD,
						   0.0f, 0.0f),
		MakeSendPropFloat("m_flScale", offsetof(ServerMuzzleFlash, m_flScale), sizeof(float), 32, SENDFLAG_NOSCALE),
		MakeSendPropInt("m_nType", offsetof(ServerMuzzleFlash, m_nType), sizeof(int), 32, SENDFLAG_UNSIGNED),
	};
	static SendProp s_WithoutScale[] = {s_Whole[0], s_Whole[1], s_Whole[2], s_Whole[4]};
	static SendPropTable s_WholeTable;
	static SendPropTable s_WithoutScaleTable;
	if (!s_WholeTable.m_pProps)
	{
		s_WholeTable.Construct(s_Whole, static_cast<int>(std::size(s_Whole)), "DT_TEMuzzleFlash");
		s_WithoutScaleTable.Construct(s_WithoutScale, static_cast<int>(std::size(s_WithoutScale)), "DT_TEMuzzleFlash");
	}
	return bWithScale ? s_WholeTable : s_WithoutScaleTable;
}

class TempEntReceiveTest : public TempEntsTest
{
protected:
	void SetUp() override
	{
		TempEntsTest::SetUp();
		MakeLocalPlayer();
		TEMuzzleFlashReceiver().m_flScale = 1.0f;
	}
	void TearDown() override
	{
		TEMuzzleFlashReceiver().m_flScale = 1.0f;
		TEMuzzleFlashReceiver().m_nType = 0;
		TempEntsTest::TearDown();
	}
	// Plays the flash through the host as a client would receive it; the
	// number of events played.
	int Play(const ServerMuzzleFlash &flash, bool bWithScale)
	{
		ClassTableRegistration serverClass{"CTEMuzzleFlash", &MuzzleFlashTable(bWithScale), nullptr, 0, 0xFFFF};
		CNetClassTable classes(&serverClass, ClientClassListHead());
		CTempEntityPlayer player;
		player.Bind(&classes, -1);
		EXPECT_TRUE(player.Queue(MuzzleFlashTable(bWithScale), &flash, 0.0f, 0.0f));
		return player.Play(0.0f);
	}
};

TEST_F(TempEntReceiveTest, ASecondMessageOverwritesWhatItCarriesAndKeepsTheRest)
{
	ServerMuzzleFlash first;
	first.m_vecOrigin = Vector(16, 32, 48);
	first.m_vecAngles = QAngle(0, 90, 0);
	first.m_flScale = 2.0f;
	first.m_nType = 4;
	ASSERT_EQ(Play(first, true), 1);
	ServerMuzzleFlash second;
	second.m_vecOrigin = Vector(-8, 0, 8);
	second.m_flScale = 7.0f; // not carried
	second.m_nType = 2;
	ASSERT_EQ(Play(second, false), 1);

	ASSERT_EQ(FxCalls().size(), 2u);
	EXPECT_EQ(FxCalls()[0].m_Recipe, "FX_MuzzleEffect");
	EXPECT_EQ(FxCalls()[0].m_vecOrigin, Vector(16, 32, 48));
	EXPECT_EQ(FxCalls()[0].m_angAngles, QAngle(0, 90, 0));
	EXPECT_EQ(FxCalls()[0].NumberOf("scale"), 2.0);
	EXPECT_EQ(FxCalls()[1].m_Recipe, "FX_GunshipMuzzleEffect");
	EXPECT_EQ(FxCalls()[1].m_vecOrigin, Vector(-8, 0, 8));
	EXPECT_EQ(FxCalls()[1].m_angAngles, QAngle(0, 0, 0));
	EXPECT_EQ(FxCalls()[1].NumberOf("scale"), 2.0) << "the scale the second message did not carry stays";
}

TEST_F(TempEntReceiveTest, AReceiverThatWasNeverSentAScaleUsesOne)
{
	ServerMuzzleFlash flash;
	flash.m_flScale = 5.0f;
	flash.m_nType = 4;
	ASSERT_EQ(Play(flash, false), 1);
	ASSERT_EQ(FxCalls().size(), 1u);
	EXPECT_EQ(FxCalls()[0].m_Recipe, "FX_MuzzleEffect");
	EXPECT_EQ(FxCalls()[0].NumberOf("scale"), 1.0);
}
} // namespace
