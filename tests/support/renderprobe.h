// Render probes: the built host run on a copy of a game directory (so that the
// pictures it writes land in the copy, which goes with the probe), the
// "draw_list" listing it prints read back view by view and item by item, and
// the pictures it wrote read as 8-bit RGBA.
#pragma once

#include "support/processstreams.h"
#include "support/tempdir.h"
#include "support/testsupport.h"

#include <png.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

namespace testsupport
{
// A picture, 8-bit RGBA, rows from the top.
struct ProbePicture_t
{
	int m_nWidth = 0;
	int m_nHeight = 0;
	std::vector<uint8_t> m_Pixels;

	// Red, green, blue, alpha of the pixel x from the left, y from the top;
	// -1 in each channel outside the picture.
	std::array<int, 4> Rgba(int x, int y) const
	{
		if (x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight)
			return {-1, -1, -1, -1};
		const uint8_t *pPixel = &m_Pixels[(static_cast<size_t>(y) * m_nWidth + x) * 4];
		return {pPixel[0], pPixel[1], pPixel[2], pPixel[3]};
	}
};

// Reads a PNG file as 8-bit RGBA; false with libpng's reason in error.
inline bool ReadPngPicture(const std::filesystem::path &path, ProbePicture_t &picture, std::string &error)
{
	png_image image{};
	image.version = PNG_IMAGE_VERSION;
	if (!png_image_begin_read_from_file(&image, path.string().c_str()))
	{
		error = path.string() + ": " + image.message;
		return false;
	}
	image.format = PNG_FORMAT_RGBA;
	picture.m_nWidth = static_cast<int>(image.width);
	picture.m_nHeight = static_cast<int>(image.height);
	picture.m_Pixels.assign(PNG_IMAGE_SIZE(image), 0);
	if (!png_image_finish_read(&image, nullptr, picture.m_Pixels.data(), 0, nullptr))
	{
		error = path.string() + ": " + image.message;
		png_image_free(&image);
		return false;
	}
	return true;
}

// One item of a listed view, as its line gives it; the kind is the listing's
// word ("world_face", "studio_model").
struct ListedDrawItem_t
{
	std::string m_strKind;
	std::string m_strScope;
	std::string m_strMaterial;
	int m_nEntity = -1;
	int m_nModel = -1;
	std::string m_strMode;
	int m_nVertices = 0;
	float m_flMins[3] = {0.0f, 0.0f, 0.0f};
	float m_flMaxs[3] = {0.0f, 0.0f, 0.0f};
	std::string m_strLine;
};

// One listed view with its items in draw order.
struct ListedDrawView_t
{
	int m_nId = -1;
	bool m_b2D = false;
	std::string m_strTarget;
	int m_nViewport[4] = {0, 0, 0, 0};
	float m_flOrigin[3] = {0.0f, 0.0f, 0.0f};
	float m_flAngles[3] = {0.0f, 0.0f, 0.0f};
	float m_flFov = 0.0f;
	// "none", "colour", "depth" or "colour+depth", and the colour cleared to (0 to 1).
	std::string m_strClear;
	float m_flClearColour[4] = {0.0f, 0.0f, 0.0f, 0.0f};
	std::string m_strLine;
	std::vector<ListedDrawItem_t> m_Items;

	// The position of the first item of the kind; -1 when there is none.
	int FirstOf(const std::string &kind) const
	{
		for (size_t i = 0; i < m_Items.size(); ++i)
			if (m_Items[i].m_strKind == kind)
				return static_cast<int>(i);
		return -1;
	}
	int LastOf(const std::string &kind) const
	{
		for (size_t i = m_Items.size(); i-- > 0;)
			if (m_Items[i].m_strKind == kind)
				return static_cast<int>(i);
		return -1;
	}
	int CountOf(const std::string &kind) const
	{
		int count = 0;
		for (const ListedDrawItem_t &item : m_Items)
			count += item.m_strKind == kind;
		return count;
	}
};

// The frame a "draw_list" listing shows (its first line: "draw_list: frame F,
// tick T, screen W x H, ..."), its views in order.
struct ListedDrawFrame_t
{
	bool m_bFound = false;
	int m_nFrame = -1;
	int m_nTick = -1;
	int m_nScreenWidth = 0;
	int m_nScreenHeight = 0;
	std::vector<ListedDrawView_t> m_Views;

	std::vector<const ListedDrawView_t *> Views3D() const
	{
		std::vector<const ListedDrawView_t *> views;
		for (const ListedDrawView_t &view : m_Views)
			if (!view.m_b2D)
				views.push_back(&view);
		return views;
	}
};

// Reads a listing line left to right: keywords, quoted text (with the
// listing's escapes) and numbers; once a part does not match, every later one
// fails too.
class CListingLineReader
{
public:
	explicit CListingLineReader(const std::string &line) : m_Line(line) {}

	bool Ok() const { return m_bOk; }
	// The word (and the blank before the next part).
	CListingLineReader &Key(const std::string &word)
	{
		SkipBlanks();
		if (m_bOk && m_Line.compare(m_nAt, word.size(), word) == 0)
			m_nAt += word.size();
		else
			m_bOk = false;
		return *this;
	}
	std::string Word()
	{
		SkipBlanks();
		const size_t start = m_nAt;
		while (m_nAt < m_Line.size() && m_Line[m_nAt] != ' ')
			++m_nAt;
		m_bOk = m_bOk && m_nAt > start;
		return m_Line.substr(start, m_nAt - start);
	}
	std::string Quoted()
	{
		SkipBlanks();
		std::string text;
		if (!m_bOk || m_nAt >= m_Line.size() || m_Line[m_nAt] != '"')
		{
			m_bOk = false;
			return text;
		}
		for (++m_nAt; m_nAt < m_Line.size() && m_Line[m_nAt] != '"'; ++m_nAt)
		{
			if (m_Line[m_nAt] == '\\' && m_nAt + 1 < m_Line.size())
			{
				++m_nAt;
				text += m_Line[m_nAt] == 'n' ? '\n' : m_Line[m_nAt];
			}
			else
			{
				text += m_Line[m_nAt];
			}
		}
		m_bOk = m_bOk && m_nAt < m_Line.size();
		++m_nAt;
		return text;
	}
	template <typename T> CListingLineReader &Numbers(T *pValues, int nCount)
	{
		for (int i = 0; i < nCount; ++i)
			pValues[i] = static_cast<T>(Number());
		return *this;
	}
	double Number()
	{
		SkipBlanks();
		const char *pStart = m_Line.c_str() + m_nAt;
		char *pEnd = nullptr;
		const double flValue = m_bOk ? std::strtod(pStart, &pEnd) : 0.0;
		if (!m_bOk || pEnd == pStart)
		{
			m_bOk = false;
			return 0.0;
		}
		m_nAt += static_cast<size_t>(pEnd - pStart);
		return flValue;
	}

private:
	void SkipBlanks()
	{
		while (m_nAt < m_Line.size() && m_Line[m_nAt] == ' ')
			++m_nAt;
	}

	const std::string &m_Line;
	size_t m_nAt = 0;
	bool m_bOk = true;
};

// "view ID: 3-D|2-D target "NAME" viewport X Y W H origin X Y Z angles P Y R
// fov F z NEAR FAR clear FLAGS R G B A"
inline bool ReadListedView(const std::string &line, ListedDrawView_t &view)
{
	CListingLineReader reader(line);
	view.m_nId = static_cast<int>(reader.Key("view").Number());
	reader.Key(":");
	const std::string dimensions = reader.Word();
	view.m_b2D = dimensions == "2-D";
	view.m_strTarget = reader.Key("target").Quoted();
	reader.Key("viewport").Numbers(view.m_nViewport, 4);
	reader.Key("origin").Numbers(view.m_flOrigin, 3);
	reader.Key("angles").Numbers(view.m_flAngles, 3);
	view.m_flFov = static_cast<float>(reader.Key("fov").Number());
	float flZ[2];
	reader.Key("z").Numbers(flZ, 2);
	view.m_strClear = reader.Key("clear").Word();
	reader.Numbers(view.m_flClearColour, 4);
	view.m_strLine = line;
	return reader.Ok() && (dimensions == "2-D" || dimensions == "3-D");
}

// "  item I: KIND scope "S" material "M" shader "S" program "P" entity E model M
// leaf L bones B modulation R G B blend A mode MODE vertices N bounds X Y Z X Y Z text "T""
inline bool ReadListedItem(const std::string &line, ListedDrawItem_t &item)
{
	CListingLineReader reader(line);
	reader.Key("item").Number();
	reader.Key(":");
	item.m_strKind = reader.Word();
	item.m_strScope = reader.Key("scope").Quoted();
	item.m_strMaterial = reader.Key("material").Quoted();
	reader.Key("shader").Quoted();
	reader.Key("program").Quoted();
	item.m_nEntity = static_cast<int>(reader.Key("entity").Number());
	item.m_nModel = static_cast<int>(reader.Key("model").Number());
	reader.Key("leaf").Number();
	reader.Key("bones").Number();
	float flModulation[4];
	reader.Key("modulation").Numbers(flModulation, 3);
	reader.Key("blend").Number();
	item.m_strMode = reader.Key("mode").Word();
	item.m_nVertices = static_cast<int>(reader.Key("vertices").Number());
	reader.Key("bounds").Numbers(item.m_flMins, 3).Numbers(item.m_flMaxs, 3);
	reader.Key("text").Quoted();
	item.m_strLine = line;
	return reader.Ok();
}

// The last "draw_list" listing in a host's output (m_bFound false when there is none).
inline ListedDrawFrame_t ParseDrawList(const std::string &output)
{
	ListedDrawFrame_t frame;
	std::istringstream lines(output);
	std::string line;
	bool bInListing = false;
	while (std::getline(lines, line))
	{
		const size_t start = line.find("draw_list: frame ");
		if (start != std::string::npos)
		{
			frame = ListedDrawFrame_t();
			frame.m_bFound = std::sscanf(line.c_str() + start, "draw_list: frame %d, tick %d, screen %d x %d",
										 &frame.m_nFrame, &frame.m_nTick, &frame.m_nScreenWidth,
										 &frame.m_nScreenHeight) == 4;
			bInListing = frame.m_bFound;
			continue;
		}
		if (!bInListing)
			continue;
		ListedDrawView_t view;
		ListedDrawItem_t item;
		if (line.rfind("view ", 0) == 0 && ReadListedView(line, view))
			frame.m_Views.push_back(view);
		else if (line.rfind("  item ", 0) == 0 && !frame.m_Views.empty() && ReadListedItem(line, item))
			frame.m_Views.back().m_Items.push_back(item);
		else
			bInListing = false;
	}
	return frame;
}

// The host run on a copy of a game directory made for the probe.
class CRenderProbe
{
public:
	// Copies the game directory (its pictures left out) into a directory of the probe's own.
	explicit CRenderProbe(const std::filesystem::path &sourceGameDir)
	{
		namespace fs = std::filesystem;
		std::error_code error;
		fs::create_directories(GameDir(), error);
		for (const fs::directory_entry &entry : fs::directory_iterator(sourceGameDir, error))
		{
			// What runs of the host leave behind (pictures, caches, statistics)
			// is not the game's: the copy starts as a clean clone's would.
			const fs::path name = entry.path().filename();
			if (name == "screenshots" || name == "stats.txt" || name.extension() == ".cache")
				continue;
			fs::copy(entry.path(), GameDir() / entry.path().filename(), fs::copy_options::recursive, error);
			if (error)
				m_strFailure = "cannot copy " + entry.path().string() + ": " + error.message();
		}
	}

	// Empty when the copy was made.
	const std::string &Failure() const { return m_strFailure; }
	std::filesystem::path GameDir() const { return m_Dir.Path() / "game"; }

	// The built host on the copy with the further arguments, run in the probe's directory.
	StreamsResult Run(const std::vector<std::string> &args) const
	{
		std::vector<std::string> argv = {BinDir() + "/vantira", "-game", GameDir().string()};
		argv.insert(argv.end(), args.begin(), args.end());
		return RunProcessWithStreams(argv, m_Dir.Path().string());
	}

	// The picture "screenshot NAME" wrote; false with the reason in error.
	bool Picture(const std::string &name, ProbePicture_t &picture, std::string &error) const
	{
		return ReadPngPicture(GameDir() / "screenshots" / (name + ".png"), picture, error);
	}

private:
	CTempDir m_Dir;
	std::string m_strFailure;
};
} // namespace testsupport
