// The host draws a level's translucent faces after its other faces: a room
// with a glass pane, run by the host, lists the pane's faces blended, after
// every face of the floor, in the frame's one 3-D view.
#include "../../hostprocessfixture.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using TranslucentWorldTest = HostProcessTest;

struct ListedFace_t
{
	std::string m_Material;
	std::string m_Mode;
};

// The world faces of a draw_list listing, in order.
std::vector<ListedFace_t> ListedWorldFaces(const std::string &output)
{
	std::vector<ListedFace_t> faces;
	std::istringstream lines(output);
	std::string line;
	while (std::getline(lines, line))
	{
		if (line.find(": world_face ") == std::string::npos)
			continue;
		ListedFace_t face;
		const size_t material = line.find("material \"");
		const size_t mode = line.find(" mode ");
		if (material == std::string::npos || mode == std::string::npos)
			continue;
		face.m_Material = line.substr(material + 10, line.find('"', material + 10) - material - 10);
		face.m_Mode = line.substr(mode + 6, line.find(' ', mode + 6) - mode - 6);
		faces.push_back(face);
	}
	return faces;
}

TEST_F(TranslucentWorldTest, AGlassPanesFacesAreDrawnBlendedAfterTheRest)
{
	const std::filesystem::path game = m_Dir.Path() / "game";
	std::filesystem::create_directories(game / "maps");
	std::filesystem::create_directories(game / "materials" / "room");
	std::ofstream(game / "materials" / "room" / "glass.qmt") << "\"UnlitGeneric\"\n{\n\t\"$translucent\" \"1\"\n}\n";
	std::ofstream(game / "maps" / "glassroom.map")
		<< "{ \"classname\" \"worldspawn\"\n"
		   "  { box ( -512 -512 -16 ) ( 512 512 0 ) surface \"room/floor\" }\n"
		   "  { box ( 64 -64 0 ) ( 72 64 96 ) surface \"room/glass\" }\n"
		   "}\n"
		   "{ \"classname\" \"info_player_start\" \"origin\" \"0 0 1\" }\n";

	const testsupport::ProcessResult result = Host({"-game", "game", "+map", "glassroom", "-ticks", "3", "+draw_list"});
	ASSERT_EQ(result.m_nExitCode, 0) << result.m_Output;
	const std::vector<ListedFace_t> faces = ListedWorldFaces(result.m_Output);
	int nLastFloor = -1;
	int nFirstGlass = -1;
	int nGlass = 0;
	for (size_t i = 0; i < faces.size(); ++i)
	{
		if (faces[i].m_Material == "room/floor")
		{
			nLastFloor = static_cast<int>(i);
			EXPECT_EQ(faces[i].m_Mode, "opaque");
		}
		if (faces[i].m_Material == "room/glass")
		{
			nFirstGlass = nFirstGlass < 0 ? static_cast<int>(i) : nFirstGlass;
			++nGlass;
			EXPECT_EQ(faces[i].m_Mode, "alpha");
		}
	}
	ASSERT_GE(nLastFloor, 0) << result.m_Output;
	ASSERT_GT(nGlass, 0) << result.m_Output;
	EXPECT_LT(nLastFloor, nFirstGlass) << result.m_Output;
}
} // namespace
