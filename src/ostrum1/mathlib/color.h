// Color: a four-byte colour, red, green, blue and alpha in that byte order;
// all zero unless set.
#pragma once

class Color
{
public:
	Color() : m_Color{0, 0, 0, 0} {}
	Color(int r, int g, int b, int a = 0) { SetColor(r, g, b, a); }

	// Each component keeps its low byte.
	void SetColor(int r, int g, int b, int a = 0)
	{
		m_Color[0] = static_cast<unsigned char>(r);
		m_Color[1] = static_cast<unsigned char>(g);
		m_Color[2] = static_cast<unsigned char>(b);
		m_Color[3] = static_cast<unsigned char>(a);
	}

	int r() const { return m_Color[0]; }
	int g() const { return m_Color[1]; }
	int b() const { return m_Color[2]; }
	int a() const { return m_Color[3]; }

	unsigned char &operator[](int index) { return m_Color[index]; }
	const unsigned char &operator[](int index) const { return m_Color[index]; }

	bool operator==(const Color &other) const
	{
		return m_Color[0] == other.m_Color[0] && m_Color[1] == other.m_Color[1] && m_Color[2] == other.m_Color[2] &&
			   m_Color[3] == other.m_Color[3];
	}
	bool operator!=(const Color &other) const { return !(*this == other); }

private:
	unsigned char m_Color[4];
};
