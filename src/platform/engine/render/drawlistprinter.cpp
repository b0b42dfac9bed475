#include "engine/render/drawlistprinter.h"

#include "engine/render/drawfog.h"

#include <cstdio>

namespace
{
constexpr const char *DRAW_BLEND_NAMES[] = {"opaque", "alpha", "additive", "modulate"};

std::string QuotedDrawText(const std::string &text)
{
	std::string quoted = "\"";
	for (const char c : text)
	{
		if (c == '"' || c == '\\')
			quoted += '\\';
		if (c == '\n')
			quoted += "\\n";
		else
			quoted += c;
	}
	return quoted + "\"";
}

std::string NumbersText(const float *pValues, int nCount)
{
	std::string text;
	for (int i = 0; i < nCount; ++i)
	{
		char number[32];
		std::snprintf(number, sizeof(number), "%s%g", i ? " " : "", static_cast<double>(pValues[i]));
		text += number;
	}
	return text;
}

std::string ClearFlagsText(int nFlags)
{
	const bool bColour = (nFlags & DRAW_CLEAR_COLOUR) != 0, bDepth = (nFlags & DRAW_CLEAR_DEPTH) != 0;
	return bColour && bDepth ? "colour+depth" : bColour ? "colour" : bDepth ? "depth" : "none";
}

const char *BlendModeName(RenderBlend_t eBlend)
{
	return eBlend >= RENDER_BLEND_OPAQUE && eBlend <= RENDER_BLEND_MODULATE ? DRAW_BLEND_NAMES[eBlend] : "unknown";
}

bool ItemMatchesFilter(const DrawItem_t &item, const std::string &filter)
{
	return filter.empty() || std::string(DrawItemKindName(item.m_eKind)).find(filter) != std::string::npos ||
		   item.m_strScope.find(filter) != std::string::npos || item.m_strMaterial.find(filter) != std::string::npos;
}

std::string DrawViewLine(const DrawView_t &view)
{
	const float flViewport[4] = {static_cast<float>(view.m_nX), static_cast<float>(view.m_nY),
								 static_cast<float>(view.m_nWidth), static_cast<float>(view.m_nHeight)};
	const float flZ[2] = {view.m_flNearZ, view.m_flFarZ};
	return "view " + std::to_string(view.m_nId) + ": " + (view.m_b2D ? "2-D" : "3-D") + " target " +
		   QuotedDrawText(view.m_strTarget) + " viewport " + NumbersText(flViewport, 4) + " origin " +
		   NumbersText(view.m_flOrigin, 3) + " angles " + NumbersText(view.m_flAngles, 3) + " fov " +
		   NumbersText(&view.m_flFov, 1) + " z " + NumbersText(flZ, 2) + " clear " + ClearFlagsText(view.m_nClearFlags) + " " +
		   NumbersText(view.m_flClearColour, 4);
}

// What a clear item clears, after its other fields: " clear FLAGS R G B A
// rect X Y W H"; nothing for other kinds or a clear without its values.
std::string ClearedText(const DrawItem_t &item)
{
	if (item.m_eKind != DRAW_ITEM_CLEAR || item.m_Values.size() < DRAW_CLEAR_VALUE_COUNT)
		return "";
	const float *pValues = item.m_Values.data();
	const int nFlags = (pValues[DRAW_CLEAR_VALUE_COLOUR] != 0.0f ? DRAW_CLEAR_COLOUR : 0) |
					   (pValues[DRAW_CLEAR_VALUE_DEPTH] != 0.0f ? DRAW_CLEAR_DEPTH : 0);
	return " clear " + ClearFlagsText(nFlags) + " " + NumbersText(pValues + DRAW_CLEAR_VALUE_RED, 4) + " rect " +
		   NumbersText(pValues + DRAW_CLEAR_VALUE_X, 4);
}

// The fog a fog item sets, after its other fields: " fog linear|none START
// END R G B"; nothing for other kinds or a fog item without its values.
std::string PrintedFogText(const DrawItem_t &item)
{
	DrawFog_t fog;
	if (!ReadDrawFog(item, fog))
		return "";
	const float flRange[2] = {fog.m_flStart, fog.m_flEnd};
	return std::string(" fog ") + (fog.m_bOn ? "linear " : "none ") + NumbersText(flRange, 2) + " " +
		   NumbersText(fog.m_flColour, 3);
}

// Where a shadow item's shadow falls, after its other fields: " shadow kind K
// origin X Y Z direction X Y Z distance D size W H", and for a silhouette
// " rect X Y W H", the part of its shadow texture it shows; nothing for other
// kinds or a shadow item without its values.
std::string ShadowValuesText(const DrawItem_t &item)
{
	// Origin (3), direction (3), maximum distance, width, height and creation
	// kind; a silhouette's texture rectangle (4) after them.
	constexpr size_t SHADOW_VALUE_COUNT = 10;
	constexpr size_t SILHOUETTE_VALUE_COUNT = SHADOW_VALUE_COUNT + 4;
	if (item.m_eKind != DRAW_ITEM_SHADOW || item.m_Values.size() < SHADOW_VALUE_COUNT)
		return "";
	const float *pValues = item.m_Values.data();
	const std::string rect = item.m_Values.size() >= SILHOUETTE_VALUE_COUNT
								 ? " rect " + NumbersText(pValues + SHADOW_VALUE_COUNT, 4)
								 : std::string();
	return " shadow kind " + NumbersText(pValues + 9, 1) + " origin " + NumbersText(pValues, 3) + " direction " +
		   NumbersText(pValues + 3, 3) + " distance " + NumbersText(pValues + 6, 1) + " size " +
		   NumbersText(pValues + 7, 2) + rect;
}

// What a dynamic light item lights, after its other fields: " light radius R
// colour R G B exponent E flags F direction X Y Z"; nothing for other kinds
// or a light item without its values.
std::string DynamicLightValuesText(const DrawItem_t &item)
{
	// Origin (3), radius, red, green, blue, exponent, die time, flags, direction (3).
	constexpr size_t LIGHT_VALUE_COUNT = 13;
	if (item.m_eKind != DRAW_ITEM_DYNAMIC_LIGHT || item.m_Values.size() < LIGHT_VALUE_COUNT)
		return "";
	const float *pValues = item.m_Values.data();
	return " light radius " + NumbersText(pValues + 3, 1) + " colour " + NumbersText(pValues + 4, 3) + " exponent " +
		   NumbersText(pValues + 7, 1) + " flags " + NumbersText(pValues + 9, 1) + " direction " +
		   NumbersText(pValues + 10, 3);
}

std::string DrawItemLine(size_t iItem, const DrawItem_t &item)
{
	return "  item " + std::to_string(iItem) + ": " + DrawItemKindName(item.m_eKind) + " scope " +
		   QuotedDrawText(item.m_strScope) + " material " + QuotedDrawText(item.m_strMaterial) + " shader " +
		   QuotedDrawText(item.m_strShader) + " program " + QuotedDrawText(item.m_strProgram) + " entity " +
		   std::to_string(item.m_nEntity) + " model " + std::to_string(item.m_nModel) + " leaf " +
		   std::to_string(item.m_nLeaf) + " bones " + std::to_string(item.m_nBones) + " modulation " +
		   NumbersText(item.m_flColourModulation, 3) + " blend " + NumbersText(&item.m_flBlend, 1) + " mode " +
		   BlendModeName(item.m_Shading.m_eBlend) + " vertices " + std::to_string(item.m_Vertices.size()) + " bounds " +
		   NumbersText(item.m_flMins, 3) + " " + NumbersText(item.m_flMaxs, 3) + " text " + QuotedDrawText(item.m_strText) +
		   ClearedText(item) + PrintedFogText(item) + ShadowValuesText(item) +
		   DynamicLightValuesText(item);
}
} // namespace

std::vector<std::string> DrawListLines(const DrawFrame_t &frame, const std::string &filter)
{
	std::vector<std::string> lines(1);
	size_t nMatched = 0;
	for (const DrawView_t &view : frame.m_Views)
	{
		lines.push_back(DrawViewLine(view));
		for (size_t i = 0; i < view.m_Items.size(); ++i)
		{
			if (!ItemMatchesFilter(view.m_Items[i], filter))
				continue;
			lines.push_back(DrawItemLine(i, view.m_Items[i]));
			++nMatched;
		}
	}
	lines[0] = "draw_list: frame " + std::to_string(frame.m_nFrame) + ", tick " + std::to_string(frame.m_nTick) +
			   ", screen " + std::to_string(frame.m_nScreenWidth) + " x " + std::to_string(frame.m_nScreenHeight) +
			   ", " + std::to_string(frame.m_Views.size()) + " views, " + std::to_string(frame.ItemCount()) +
			   " items, " + std::to_string(frame.m_nDropped) + " dropped";
	if (!filter.empty())
		lines[0] += ", " + std::to_string(nMatched) + " match " + QuotedDrawText(filter);
	return lines;
}
