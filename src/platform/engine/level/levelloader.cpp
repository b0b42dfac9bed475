/*
 * Turns a level's name or text into a CLevel in two stages: CMapFile parses the text, then
 * CLevel::Build makes the level from the parsed entities. The file route strips the extension,
 * checks the name, reads the bytes and joins the text route, so both word their errors alike.
 */
#include "engine/level/levelloader.h"

#include "engine/host/gamefiles.h"
#include "engine/level/resourcename.h"

namespace
{
std::string WithoutMapExtension(const std::string &name)
{
	const std::string extension = ".map";
	// The strict size test keeps a bare ".map" from becoming an empty name: "a.map" gives "a",
	// ".map" stays. Case counts, so "a.MAP" stays too.
	if (name.size() > extension.size() && name.compare(name.size() - extension.size(), extension.size(), extension) == 0)
		return name.substr(0, name.size() - extension.size());
	return name;
}
} // namespace

std::unique_ptr<CLevel> LoadLevelText(const std::string &name, std::string_view text, std::string &error)
{
	std::string fileName = "maps/" + name + ".map";
	CMapFile file;
	if (!file.Parse(text))
	{
		error = fileName + ":" + std::to_string(file.ErrorLine()) + ": " + file.Error();
		return nullptr;
	}
	int errorLine = 0;
	std::string reason;
	// The parsed file is handed over here and must not be used afterwards.
	std::unique_ptr<CLevel> pLevel = CLevel::Build(name, std::move(file), errorLine, reason);
	if (!pLevel)
		error = fileName + ":" + std::to_string(errorLine) + ": " + reason;
	return pLevel;
}

std::unique_ptr<CLevel> LoadLevelFile(IQFileSystem *pFileSystem, const std::string &name, std::string &error)
{
	std::string levelName = WithoutMapExtension(name);
	if (!StaysInsideDirectory(levelName, false))
	{
		error = "\"" + name + "\": level names must stay inside maps/";
		return nullptr;
	}
	std::string fileName = "maps/" + levelName + ".map";
	std::string text;
	std::string reason;
	if (!ReadGameFile(pFileSystem, fileName, text, reason))
	{
		error = fileName + ": cannot read the file: " + reason;
		return nullptr;
	}
	return LoadLevelText(levelName, text, error);
}
