// How a model file image is checked before any model code reads it. The model
// code reads records in place and follows their offsets without checks of its
// own, so an image is used only after ValidateStudioImage accepted it:
// - the image is at least a header long and 4-byte aligned, and the model name
//   is terminated within its 64 characters;
// - every array of every record lies inside the image, at the alignment of its
//   records, with a count of at least 0;
// - every name offset leads to a text terminated inside the image;
// - at most 128 bones, each parent before its child, and every bone number a
//   record holds names a bone of the model;
// - IK goal slots below 12, IK chains of three links, and chain numbers inside
//   the model's chains;
// - blend grids of at least 1 x 1 naming the model's own animations; pose
//   parameter, automatic-layer sequence, node and animation block numbers in
//   range; flex rule operations known and naming existing controllers and
//   descriptors;
// - the per-bone animation records of this file form a chain of increasing
//   bones inside the image, and each value stream covers the animation's frames.
// Records in ".ani" blocks are checked when their block is read.
#pragma once

#include <cstddef>
#include <string>

// "" when the image may be used, else the reason for refusing it.
std::string ValidateStudioImage(const void *pImage, std::size_t nSize);

// The same for the per-bone records of an animation whose data lies in a
// block: pBlock holds nSize bytes, and the chain starts at nOffset in it.
std::string ValidateStudioAnimBlockChain(const void *pBlock, std::size_t nSize, int nOffset, int nBones, int nFrames);
