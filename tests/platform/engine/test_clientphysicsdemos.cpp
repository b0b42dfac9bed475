// The physics samples through the host with the client running: the client's
// environment takes the level's world from its collision data and its
// entities' bodies from their models' collision data, and both samples run to
// their end without a warning, an error or a complaint of the physics.
#include "support/renderprobe.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace clientphysicsdemostest
{
namespace
{
struct DemoCase
{
	std::vector<std::string> m_Args;
	// A line the run prints only once it has gone through its script, saved and loaded.
	const char *m_pszEndMarker;
};

// What a clean run never prints.
constexpr const char *kDemoComplaints[] = {
	"Warning", "WARNING", "ERROR", "Error", "Infinite values from qphysics", "Overwriting physics object",
	"Bad ragdoll", "Unable to load",
};
} // namespace

TEST(ClientPhysicsDemosTest, ThePhysicsSamplesRunCleanWithTheClientsBodies)
{
	testsupport::CRenderProbe probe(VANTIRA_GAME_DIR);
	ASSERT_EQ(probe.Failure(), "");
	const DemoCase cases[] = {
		{{"-width", "640", "-height", "480", "+mat_bloom", "0", "+developer", "2", "+map", "ragdoll_demo", "+exec",
		  "ragdoll_demo.cfg"},
		 "==END"},
		{{"-width", "640", "-height", "480", "+mat_bloom", "0", "+map", "physics_demo", "+exec", "physics_demo.cfg"},
		 "==END"},
	};
	for (const DemoCase &c : cases)
	{
		const testsupport::StreamsResult result = probe.Run(c.m_Args);
		const std::string output = result.m_Output + result.m_Errors;
		const std::string &level = c.m_Args[c.m_Args.size() - 3];
		EXPECT_EQ(result.m_nExitCode, 0) << level << "\n" << output;
		EXPECT_NE(output.find("Client started"), std::string::npos) << level << "\n" << output;
		EXPECT_NE(output.find(c.m_pszEndMarker), std::string::npos) << level << "\n" << output;
		for (const char *pszComplaint : kDemoComplaints)
			EXPECT_EQ(output.find(pszComplaint), std::string::npos) << level << ": " << pszComplaint << "\n" << output;
	}
}
} // namespace clientphysicsdemostest
