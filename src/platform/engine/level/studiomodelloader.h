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

class IQFileSystem;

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
	// The data of animation block n (from 1; block 0 is the image itself), null
	// when the model has no such block or its ".ani" file was refused.
	const unsigned char *AnimationBlockData(int nBlock) const;
	// The checked data of the model's ".ani" file; empty without one.
	const std::vector<unsigned char> &AnimBlocks() const { return m_AnimBlocks; }
	// Keeps the checked data of the model's ".ani" file.
	void SetAnimBlocks(std::vector<unsigned char> blocks) { m_AnimBlocks = std::move(blocks); }

private:
	std::vector<unsigned char> m_Image;
	std::string m_Collision;
	std::vector<unsigned char> m_AnimBlocks;
};

// True when the bytes start like a compiled model file.
bool IsCompiledModelFile(std::string_view bytes);

// The loaded model, or null with the reason it was refused.
std::shared_ptr<CStudioModelData> ReadStudioModelFile(std::string_view bytes, std::string &reason);

// Checks the bytes of a model's ".ani" file: its head, its one section of block
// data, every block of the header inside it, and the per-bone records of every
// animation in a block. The block data, or an empty one with the reason.
std::vector<unsigned char> ReadStudioAnimBlocks(const StudioHeader_t &header, std::string_view bytes, std::string &reason);

// The model file of that name from its bytes: a compiled file is read as it
// is, a description text compiled first. Null with "NAME: reason" (or
// "NAME:LINE: reason" for a fault in a description) when it is refused. A
// model with animation blocks reads its ".ani" file through the file system
// (a compiled text brings its own); when that is missing or refused the model
// still loads, its block animations read as all zero, and the warning says why.
std::shared_ptr<const CStudioModelData> LoadStudioModel(IQFileSystem *pFileSystem, const std::string &name,
														const std::string &bytes, std::string &fault,
														std::string &warning);
