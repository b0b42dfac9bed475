// The server's temporary entities reach the client's receivers through the
// host: in fx_demo the spark's burst arrives at the sparks receiver once per
// message, at the message's origin with its magnitude and trail, and plays the
// spark recipe; the explosion arrives and plays its fireball, sparks and
// flecks, and its scorch arrives at its receiver; the named effect of the
// blast's blood reaches the client's named effects by the name the string
// table holds.
#include "hostprocessfixture.h"
#include "support/tempentityvalues.h"
#include "support/testsupport.h"

#include <string>
#include <vector>

namespace
{
std::vector<std::string> LinesStartingWith(const std::string &output, const std::string &start)
{
	std::vector<std::string> lines;
	size_t begin = 0;
	while (begin < output.size())
	{
		size_t end = output.find('\n', begin);
		if (end == std::string::npos)
			end = output.size();
		const std::string line = output.substr(begin, end - begin);
		if (line.rfind(start, 0) == 0)
			lines.push_back(line);
		begin = end + 1;
	}
	return lines;
}
} // namespace

TEST_F(HostProcessTest, TheServersTemporaryEntitiesReachTheirClientReceivers)
{
	const testsupport::ProcessResult result =
		Host({"-game", VANTIRA_GAME_DIR, "+developer", "1", "+cl_particle_log", "1", "+map", "fx_demo", "+sv_cheats",
			  "1", "+ent_fire", "spark", "SparkOnce", "+ent_fire", "boom", "Explode", "-ticks", "40", "+te_log",
			  "+cl_fx_calls", "+cl_tempent_arrivals"});
	const std::string &out = result.m_Output;
	ASSERT_EQ(result.m_nExitCode, 0) << out;

	std::vector<testsupport::SentTempEntity> sparks;
	int nExplosions = 0;
	int nWorldDecals = 0;
	for (const testsupport::SentTempEntity &sent : testsupport::SentTempEntities(out))
	{
		if (sent.m_Table == "DT_TESparks")
			sparks.push_back(sent);
		nExplosions += sent.m_Table == "DT_TEExplosion" ? 1 : 0;
		nWorldDecals += sent.m_Table == "DT_TEWorldDecal" ? 1 : 0;
	}
	ASSERT_FALSE(sparks.empty()) << out;
	const std::vector<std::string> bursts = LinesStartingWith(out, "  FX_ElectricSpark at ");
	ASSERT_EQ(bursts.size(), sparks.size()) << "each burst reached its receiver once\n" << out;
	for (size_t i = 0; i < sparks.size(); ++i)
	{
		std::map<std::string, std::string> &values = sparks[i].m_Values;
		const std::string expected = "  FX_ElectricSpark at " + values["m_vecOrigin"] + " along " + values["m_vecDir"] +
									 " magnitude=" + values["m_nMagnitude"] + " trail length=" +
									 values["m_nTrailLength"] + " direction given=1";
		EXPECT_EQ(bursts[i], expected);
	}
	ASSERT_GT(nExplosions, 0) << out;
	for (const char *pszEmitter : {"\"exp_smoke\"", "\"CreateDebris 1\"", "\"CreateDebris 2\""})
	{
		EXPECT_EQ(testsupport::CountOf(out, std::string(" added: ") + pszEmitter), nExplosions)
			<< pszEmitter << "\n" << out;
	}
	EXPECT_EQ(static_cast<int>(LinesStartingWith(out, "  WorldDecal (received) ").size()), nWorldDecals) << out;
	// The blood of the hit has its handler on the client.
	EXPECT_EQ(testsupport::CountOf(out, "DispatchEffect: effect 'bloodimpact' not found on client"), 0) << out;
	EXPECT_EQ(out.find("temporary entity of"), std::string::npos) << "every one was played\n" << out;
}
