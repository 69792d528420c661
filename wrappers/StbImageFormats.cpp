// JUCE's PNG and JPEG image formats on stb_image and stb_image_write, for a
// JUCE whose bundled libpng and libjpeg were removed and whose platform has
// neither library to link (Debian's JUCE cross-building for Windows). The
// checked copy of juce_graphics.cpp (StbImageFormats.cmake) includes this file
// in place of JUCE's two loaders; the classes keep JUCE's interface.

#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION

// The macros above make the two stb headers bring in their implementations here, with static
// linkage, so another copy of stb elsewhere in the program does not clash. The warnings are
// silenced around these includes alone.
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wconversion", "-Wsign-conversion", "-Wshadow", "-Wcast-align",
                                     "-Wimplicit-fallthrough", "-Wunused-function", "-Wmissing-field-initializers",
                                     "-Wdouble-promotion", "-Wzero-as-null-pointer-constant", "-Wextra-semi",
                                     "-Wmissing-prototypes", "-Wuseless-cast", "-Wold-style-cast")
#include SNURK_STB_IMAGE
#include SNURK_STB_IMAGE_WRITE
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

namespace juce
{

namespace StbImageHelpers
{
    // Every byte of the stream, decoded by stb into an image of JUCE's kind:
    // ARGB (premultiplied) when the file has an alpha channel, else RGB.
    static Image decode (InputStream& in)
    {
        MemoryBlock data;
        in.readIntoMemoryBlock (data);

        // stb takes the length as an int, so a larger size must be refused before the cast below.
        // Empty or oversized input gives a null Image, as undecodable data does.
        if (data.getSize() == 0 || data.getSize() > (size_t) std::numeric_limits<int>::max())
            return {};

        int width = 0, height = 0, channels = 0;
        // The final 4 makes stb deliver RGBA whatever the file holds, while channels still
        // receives the file's own count.
        auto* pixels = stbi_load_from_memory (static_cast<const stbi_uc*> (data.getData()), (int) data.getSize(),
                                              &width, &height, &channels, 4);

        if (pixels == nullptr)
            return {};

        // The counts are 1 for grey, 2 for grey with alpha, 3 for RGB and 4 for RGBA, so a plain
        // grey file becomes an RGB image. The image is not cleared because the loop below writes
        // every pixel.
        const bool hasAlpha = channels == 2 || channels == 4;
        Image image (hasAlpha ? Image::ARGB : Image::RGB, width, height, false);

        {
            // The inner scope ends the pixel access before the image is returned.
            const Image::BitmapData dest (image, Image::BitmapData::writeOnly);

            for (int y = 0; y < height; ++y)
            {
                // stb's rows have no padding: at width 3, row 2 starts at byte 24. The destination
                // may pad its rows, so its line pointer is asked for each time.
                const auto* src = pixels + (size_t) y * (size_t) width * 4;
                auto* line = dest.getLinePointer (y);

                for (int x = 0; x < width; ++x, src += 4, line += dest.pixelStride)
                {
                    if (hasAlpha)
                    {
                        // stb orders the bytes RGBA but setARGB takes alpha first. Premultiplying
                        // comes after all four are set: red 200 at alpha 128 is stored as about
                        // 100.
                        auto* pixel = reinterpret_cast<PixelARGB*> (line);
                        pixel->setARGB (src[3], src[0], src[1], src[2]);
                        pixel->premultiply();
                    }
                    else
                    {
                        reinterpret_cast<PixelRGB*> (line)->setARGB (255, src[0], src[1], src[2]);
                    }
                }
            }
        }

        // The buffer belongs to stb and is released once its pixels are copied.
        stbi_image_free (pixels);
        return image;
    }

    // The image as tightly packed RGBA (alpha unpremultiplied) or RGB bytes.
    static HeapBlock<uint8> packedPixels (const Image& image, int channels)
    {
        const int width = image.getWidth(), height = image.getHeight();
        // The caller passes 3 or 4 channels, which must match the bytes written per pixel below; a
        // 2 by 2 image with 4 takes 16 bytes.
        HeapBlock<uint8> packed ((size_t) width * (size_t) height * (size_t) channels);
        const Image::BitmapData src (image, Image::BitmapData::readOnly);
        auto* out = packed.get();

        for (int y = 0; y < height; ++y)
        {
            for (int x = 0; x < width; ++x)
            {
                auto colour = src.getPixelColour (x, y);   // unpremultiplied
                *out++ = colour.getRed();
                *out++ = colour.getGreen();
                *out++ = colour.getBlue();

                if (channels == 4)
                    *out++ = colour.getAlpha();
            }
        }

        return packed;
    }

    // stb calls this with encoded chunks; context is the OutputStream whose address the writers
    // below pass in.
    static void writeToStream (void* context, void* data, int size)
    {
        if (size > 0)
            static_cast<OutputStream*> (context)->write (data, (size_t) size);
    }
}

//==============================================================================
PNGImageFormat::PNGImageFormat()    {}
PNGImageFormat::~PNGImageFormat()   {}

String PNGImageFormat::getFormatName()                   { return "PNG"; }
bool PNGImageFormat::usesFileExtension (const File& f)   { return f.hasFileExtension ("png"); }

bool PNGImageFormat::canUnderstand (InputStream& in)
{
    // The check consumes four bytes, so the stream must be rewound before decoding. A shorter
    // stream is refused, and the first byte is not compared.
    char header[4];
    return in.read (header, 4) == 4 && header[1] == 'P' && header[2] == 'N' && header[3] == 'G';
}

// stb recognises the format from the data itself, so both classes share one decoder.
Image PNGImageFormat::decodeImage (InputStream& in)   { return StbImageHelpers::decode (in); }

bool PNGImageFormat::writeImageToStream (const Image& image, OutputStream& out)
{
    if (! image.isValid())
        return false;

    const int channels = image.hasAlphaChannel() ? 4 : 3;
    const auto packed = StbImageHelpers::packedPixels (image, channels);
    // The last size argument is the row stride in bytes, width times channels, as the packed rows
    // have no gaps: 400 for 100 RGBA pixels.
    return stbi_write_png_to_func (StbImageHelpers::writeToStream, &out, image.getWidth(), image.getHeight(),
                                   channels, packed.get(), image.getWidth() * channels) != 0;
}

//==============================================================================
JPEGImageFormat::JPEGImageFormat() : quality (-1.0f) {}
JPEGImageFormat::~JPEGImageFormat() {}

void JPEGImageFormat::setQuality (const float newQuality)   { quality = newQuality; }

String JPEGImageFormat::getFormatName()                   { return "JPEG"; }
bool JPEGImageFormat::usesFileExtension (const File& f)   { return f.hasFileExtension ("jpeg;jpg"); }

bool JPEGImageFormat::canUnderstand (InputStream& in)
{
    // The bytes are unsigned because a signed char would never equal 0xff.
    uint8 header[3];
    return in.read (header, 3) == 3 && header[0] == 0xff && header[1] == 0xd8 && header[2] == 0xff;
}

Image JPEGImageFormat::decodeImage (InputStream& in)   { return StbImageHelpers::decode (in); }

bool JPEGImageFormat::writeImageToStream (const Image& image, OutputStream& out)
{
    if (! image.isValid())
        return false;

    // libjpeg's default quality when none was set, as JUCE's own writer has it
    const int stbQuality = quality < 0.0f ? 75 : jlimit (1, 100, roundToInt (quality * 100.0f));
    // JPEG has no alpha, so three channels are packed even for an ARGB image, and its transparency
    // is dropped without blending.
    const auto packed = StbImageHelpers::packedPixels (image, 3);
    return stbi_write_jpg_to_func (StbImageHelpers::writeToStream, &out, image.getWidth(), image.getHeight(),
                                   3, packed.get(), stbQuality) != 0;
}

} // namespace juce
