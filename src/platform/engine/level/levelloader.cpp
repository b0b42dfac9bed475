#include "engine/level/levelloader.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace
{
// Level names stay inside maps/: no absolute names and no "..".
bool IsSafeLevelName(const std::string &name)
{
	if (name.empty() || name[0] == '/' || name[0] == '\\' || name.find(':') != std::string::npos)
		return false;
	std::string normalised = name;
	for (char &c : normalised)
		c = c == '\\' ? '/' : c;
	std::stringstream parts(normalised);
	std::string part;
	while (std::getline(parts, part, '/'))
	{
		if (part == ".." || part.empty())
			return false;
	}
	return true;
}

std::string WithoutMapExtension(const std::string &name)
{
	const std::string extension = ".map";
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
	std::unique_ptr<CLevel> pLevel = CLevel::Build(name, std::move(file), errorLine, reason);
	if (!pLevel)
		error = fileName + ":" + std::to_string(errorLine) + ": " + reason;
	return pLevel;
}

std::unique_ptr<CLevel> LoadLevelFile(const std::string &gameDir, const std::string &name, std::string &error)
{
	std::string levelName = WithoutMapExtension(name);
	if (!IsSafeLevelName(levelName))
	{
		error = "\"" + name + "\": level names must stay inside maps/";
		return nullptr;
	}
	std::string fileName = "maps/" + levelName + ".map";
	std::string path = gameDir + "/" + fileName;
	std::error_code status;
	std::ifstream stream;
	if (std::filesystem::is_regular_file(path, status))
		stream.open(path, std::ios::binary);
	std::string text;
	if (stream)
		text.assign(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
	if (!stream.is_open() || stream.bad())
	{
		error = fileName + ": cannot read the file";
		return nullptr;
	}
	return LoadLevelText(levelName, text, error);
}
