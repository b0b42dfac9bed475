// Reads a compiled studio model file (see modelcompiler/modelfileformat.h) into
// the host's copy of its image, which the model code then reads in place. It
// trusts nothing: the file head, every section inside the file, the strings
// directly after the records and terminated, the collision text terminated, and
// then the whole image through the studio image check (references inside their
// arrays, at most 128 bones, parents first, IK goal slots below 12, numbers in
// range, value streams covering every frame).
#pragma once

#include "game_shared/studio/studioheader.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

// A loaded model: its image, read in place, and the text of its collision part.
class CStudioModelData
{
public:
	CStudioModelData(std::vector<unsigned char> image, std::string collision)
		: m_Image(std::move(image)), m_Collision(std::move(collision))
	{
	}

	const StudioHeader_t &Header() const { return *reinterpret_cast<const StudioHeader_t *>(m_Image.data()); }
	const std::vector<unsigned char> &Image() const { return m_Image; }
	// Empty for a model without a collision part.
	const std::string &CollisionText() const { return m_Collision; }
	// The bounds the compiler recorded in the header.
	Vector Mins() const;
	Vector Maxs() const;

private:
	std::vector<unsigned char> m_Image;
	std::string m_Collision;
};

// True when the bytes start like a compiled model file.
bool IsCompiledModelFile(std::string_view bytes);

// The loaded model, or null with the reason it was refused.
std::shared_ptr<const CStudioModelData> ReadStudioModelFile(std::string_view bytes, std::string &reason);

// The model file of that name from its bytes: a compiled file is read as it
// is, a description text compiled first. Null with "NAME: reason" (or
// "NAME:LINE: reason" for a fault in a description) when it is refused.
std::shared_ptr<const CStudioModelData> LoadStudioModel(const std::string &name, const std::string &bytes,
														std::string &fault);
