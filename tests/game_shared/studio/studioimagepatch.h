// Small changes to a built image for the pose tests: records the builder does
// not write (bone controllers, movement pieces, texts) appended at the image's end, and
// writable views of records it wrote (bone defaults, hitbox boxes).
#pragma once

#include "studioimagebuilder.h"

#include <cstring>
#include <string>
#include <vector>

// Appends the records at a 4-byte boundary; returns their position in the image.
template <class T> int AppendStudioRecords(CStudioImage &image, const std::vector<T> &records)
{
	const int nPosition = static_cast<int>((image.m_Bytes.size() + 3) & ~std::size_t(3));
	image.m_Bytes.resize(nPosition + sizeof(T) * records.size());
	if (!records.empty())
		std::memcpy(image.m_Bytes.data() + nPosition, records.data(), sizeof(T) * records.size());
	return nPosition;
}

// Appends a zero-terminated text; returns its position in the image.
inline int AppendStudioText(CStudioImage &image, const std::string &text)
{
	const int nPosition = static_cast<int>(image.m_Bytes.size());
	image.m_Bytes.insert(image.m_Bytes.end(), text.begin(), text.end());
	image.m_Bytes.push_back(0);
	return nPosition;
}

// The position of a record inside the image.
inline int StudioRecordPosition(const CStudioImage &image, const void *pRecord)
{
	return static_cast<int>(static_cast<const unsigned char *>(pRecord) - image.m_Bytes.data());
}

template <class T> T &Writable(const T &record)
{
	return const_cast<T &>(record);
}

inline void SetStudioControllers(CStudioImage &image, const std::vector<StudioController_t> &controllers)
{
	const int nPosition = AppendStudioRecords(image, controllers);
	image.Header().m_nBoneControllers = static_cast<int>(controllers.size());
	image.Header().m_nBoneControllerOffset = nPosition;
}

inline void SetStudioMovements(CStudioImage &image, int nAnimation, const std::vector<StudioMovement_t> &movements)
{
	const int nPosition = AppendStudioRecords(image, movements);
	StudioAnimation_t &animation = Writable(image.Header().OwnAnimationDesc(nAnimation));
	animation.m_nMovements = static_cast<int>(movements.size());
	animation.m_nMovementOffset = nPosition - StudioRecordPosition(image, &animation);
}
