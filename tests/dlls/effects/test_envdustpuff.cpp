// The dust puff: "SpawnDust" sends one "Dust" temporary entity at the puff,
// along its facing, at its scale and speed.
#include "effectsplayerfixture.h"

#include "dlls/entities/io/variant.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/world/envdustpuff.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>

TEST_F(EffectsPlayerTest, ADustPuffSendsOneDustAlongItsFacing)
{
	AddPlayers(1);
	auto *pPuff = static_cast<CEnvDustPuff *>(CreateEntityByName("env_dustpuff"));
	ASSERT_NE(pPuff, nullptr);
	pPuff->KeyValue("origin", "10 20 30");
	pPuff->KeyValue("angles", "0 90 0");
	pPuff->KeyValue("scale", "8");
	pPuff->KeyValue("speed", "40");
	pPuff->Spawn();
	const size_t before = Log().size();
	pPuff->AcceptInput("SpawnDust", nullptr, nullptr, variant_t(), 0);
	ASSERT_EQ(Log().size(), before + 1);
	EXPECT_EQ(Log()[before].m_Table, "DT_TEDust");
	const std::map<std::string, std::string> values = ValuesOf(Log()[before]);
	EXPECT_EQ(values.at("m_flSize"), "8");
	EXPECT_EQ(values.at("m_flSpeed"), "40");
	// 4 bits a component over -1..1: 0 travels as the nearest step, 1/15.
	float x = 9.0f, y = 9.0f, z = 9.0f;
	ASSERT_EQ(sscanf(values.at("m_vecDirection").c_str(), "(%f %f %f)", &x, &y, &z), 3);
	EXPECT_NEAR(x, 0.0f, 0.07f);
	EXPECT_FLOAT_EQ(y, 1.0f);
	EXPECT_NEAR(z, 0.0f, 0.07f);
}
