// The tesla coil's queued discharges and the spotlight end's light.
#include "cl_dll/clienteffects/tempents/tempentsfixture.h"

#include "cl_dll/clienteffects/entities/c_spotlightend.h"
#include "cl_dll/clienteffects/entities/c_tesla.h"
#include "ostrum1/network/bitbuf.h"

#include <cstdio>
#include <vector>

namespace
{
using tempentstest::TempEntsTest;

// One discharge as the server writes it.
std::vector<unsigned char> DischargeMessage(const Vector &origin, int entity, float radius, int beams)
{
	// 64 bytes are more than the fields need. The vector is cut to the bytes written at the end,
	// so a reader finds nothing after the last field.
	std::vector<unsigned char> bytes(64);
	CBitWriter writer(bytes.data(), static_cast<int>(bytes.size()));
	// The order and width of these writes have to match what C_Tesla reads, as nothing in the
	// message names its fields.
	writer.WriteVectorCoord(origin);
	writer.WriteUInt16(static_cast<unsigned int>(entity));
	writer.WriteFloat(radius);
	writer.WriteUInt8(255);
	writer.WriteUInt8(128);
	writer.WriteUInt8(0);
	writer.WriteUInt8(77);
	writer.WriteUInt8(static_cast<unsigned int>(beams));
	// The last two floats are the beam width and the time visible, eight bytes together.
	writer.WriteFloat(4.0f);
	writer.WriteFloat(0.25f);
	bytes.resize(static_cast<size_t>(writer.GetNumBytesWritten()));
	return bytes;
}

class TeslaSpotlightTest : public TempEntsTest
{
protected:
	void Receive(C_Tesla &tesla, const std::vector<unsigned char> &bytes)
	{
		// The reader is given the exact length of the message, which is how it can tell that one
		// was cut short.
		CBitReader reader(bytes.data(), static_cast<int>(bytes.size()));
		tesla.ReceiveMessage(0, reader);
	}
};

TEST_F(TeslaSpotlightTest, TwoDischargesArePlayedInArrivalOrderAtTheNextThink)
{
	MakeLocalPlayer();
	auto *pTesla = Networked<C_Tesla>(5);
	std::snprintf(pTesla->m_SoundName, sizeof(pTesla->m_SoundName), "%s", "Tesla.Zap");
	std::snprintf(pTesla->m_iszSpriteName, sizeof(pTesla->m_iszSpriteName), "%s", "sprites/physbeam.qmt");
	// The two messages differ in place and radius so that their order in the queue can be told.
	Receive(*pTesla, DischargeMessage(Vector(1, 2, 3), 5, 100.0f, 0));
	Receive(*pTesla, DischargeMessage(Vector(4, 5, 6), 5, 200.0f, 0));

	std::vector<CTeslaInfo> queued;
	// The queue is a linked list, walked from its head, so the oldest discharge comes first.
	for (auto i = pTesla->m_QueuedCommands.Head(); i != pTesla->m_QueuedCommands.InvalidIndex();
		 i = pTesla->m_QueuedCommands.Next(i))
		queued.push_back(pTesla->m_QueuedCommands.Element(i));
	ASSERT_EQ(queued.size(), 2u);
	EXPECT_FLOAT_EQ(queued[0].m_flRadius, 100.0f);
	EXPECT_FLOAT_EQ(queued[1].m_flRadius, 200.0f);
	EXPECT_EQ(queued[0].m_vPos, Vector(1, 2, 3));
	EXPECT_EQ(queued[1].m_vPos, Vector(4, 5, 6));
	EXPECT_EQ(queued[0].m_nEntIndex, 5);
	EXPECT_FLOAT_EQ(queued[0].m_vColor.y, 128.0f / 255.0f);
	EXPECT_FLOAT_EQ(queued[0].m_flBeamWidth, 4.0f);
	EXPECT_FLOAT_EQ(queued[0].m_flTimeVisible, 0.25f);
	// This compares addresses and not text: the queued entry points into the entity's own name
	// buffer and is valid only as long as the entity.
	EXPECT_EQ(queued[0].m_pszSpriteName, pTesla->m_iszSpriteName);
	// Both sounds are counted before ClientThink, so they start on arrival and do not wait for the
	// queue to be played.
	EXPECT_EQ(m_EngineSound.m_Sounds.size(), 2u);

	pTesla->ClientThink();
	EXPECT_EQ(pTesla->m_QueuedCommands.Count(), 0);
	pTesla->Release();
}

TEST_F(TeslaSpotlightTest, ADischargeMessageCutShortIsDropped)
{
	MakeLocalPlayer();
	auto *pTesla = Networked<C_Tesla>(5);
	std::vector<unsigned char> bytes = DischargeMessage(Vector(1, 2, 3), 5, 100.0f, 3);
	// Six bytes less cuts into the final two floats, so everything up to the beam count is still
	// there to be read.
	bytes.resize(bytes.size() - 6);
	Receive(*pTesla, bytes);
	EXPECT_EQ(pTesla->m_QueuedCommands.Count(), 0);
	// No sound either, so the message is read whole before anything is done with it.
	EXPECT_TRUE(m_EngineSound.m_Sounds.empty());
	pTesla->Release();
}

TEST_F(TeslaSpotlightTest, ASpotlightEndKeepsALightThreeTimesItsScaleFiveUnitsUp)
{
	auto *pEnd = Networked<C_SpotlightEnd>(6);
	pEnd->SetAbsOrigin(Vector(10, 20, 30));
	pEnd->m_flLightScale = 40.0f;
	pEnd->m_clrRender = Color(255, 255, 255, 255);
	pEnd->ClientThink();
	ASSERT_EQ(m_Effects.m_Lights.size(), 1u);
	const DynamicLight_t &light = m_Effects.m_Lights.back();
	// The light is keyed by the entity's index, here 6.
	EXPECT_EQ(light.m_nKey, 6);
	EXPECT_FLOAT_EQ(light.m_flRadius, 120.0f);
	EXPECT_EQ(light.m_vecOrigin, Vector(10, 20, 35));
	EXPECT_EQ(light.m_nRed, 255);
	EXPECT_EQ(light.m_nGreen, 255);
	EXPECT_EQ(light.m_nBlue, 255);

	pEnd->m_flLightScale = 0.0f;
	pEnd->ClientThink();
	// With scale 0 the second think asks for no further light.
	EXPECT_EQ(m_Effects.m_Keys.size(), 1u);
	pEnd->Release();
}

TEST_F(TeslaSpotlightTest, TheLightColourIsTheRenderColourWhileItsAlphaLightsIt)
{
	struct Case
	{
		int m_nColor;
		int m_nAlpha;
		int m_nLight;
	};
	// The spotlight's brightness 1 lights the end in its full colour.
	const Case cases[] = {{255, 255, 255}, {255, 0, 0}, {128, 1, 128}, {200, 1, 200}, {128, 255, 128}, {0, 255, 0}};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_nColor);
		SCOPED_TRACE(c.m_nAlpha);
		// Alpha acts as a switch, not a factor: 128 with alpha 1 stays 128, where scaling by 1 /
		// 255 would give 0.
		EXPECT_EQ(SpotlightLightByte(c.m_nColor, c.m_nAlpha), c.m_nLight);
	}
}
} // namespace
