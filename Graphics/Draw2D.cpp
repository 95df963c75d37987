/*
 * Immediate-mode 2D drawing on a Direct3D 9 device: shapes, textured quads and bitmap-font text
 * become screen vertices scaled to the back buffer and are drawn through the device's effect in
 * its 2D technique. All of it shares one module-level state. Init binds the device, effect and
 * scale, Begin and End bracket a batch, and Shutdown releases the text vertex buffer that the
 * first text draw creates. Everything but lines draws only between Begin and End, and any draw is
 * skipped while the device or effect is unbound. Text is laid out by LayoutGlyphs in pieces that
 * fit the buffer, using per-line x offsets that the next text draw consumes.
 */
#include "Graphics/Draw2D.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Core/TextHelpers.h"
#include "Graphics/Effect.h"
#include "Graphics/GraphicsDevice.h"
#include "Graphics/SpriteFont.h"
#include "Graphics/Texture2D.h"

namespace Graphics {

namespace {

// The one state every draw reads and writes. GetDraw2DState hands out this same object, so changes
// made through it reach all drawing here.
Draw2DState g_state;

// Textured quads and glyphs move up and left by half a pixel, so texel centres meet pixel centres
// under Direct3D 9's rasterization rule.
const float kHalfPixel = 0.5f;
const float kDegreesToRadians = 0.017453292f;
// Caps the rim points written into g_state.circle_vertices. At 9 degree steps from 0 to 351 the
// angle limit also gives exactly 40 points.
const int kRimPoints = 40;

const Color kWhite(255, 255, 255, 255);

// Every draw needs both device pointers and the effect; Init with a null device clears all three.
bool Bound() { return g_state.d3d_device != nullptr && g_state.device != nullptr && g_state.effect; }

// A pen position in whole pixels. Text is placed at points projected from the world,
// which lie far off the screen, or are not a number, beside and behind the eye.
int32_t PenOf(float x) {
    // x == x is false only for NaN, which becomes pen position 0.
    if (!(x == x)) return 0;
    // Clamping to ±1e9 keeps the float within int32 range before the cast, since an out-of-range
    // float to int conversion is undefined.
    return static_cast<int32_t>(std::max(-1.0e9f, std::min(1.0e9f, x)));
}

// A vertex at screen position (x, y), placed on the back buffer.
ScreenVertex Vertex(float x, float y, float u = 0.0f, float v = 0.0f) {
    // Scales game screen units to the back buffer, e.g. x 100 with scale_x 1.5 lands at 150.
    return ScreenVertex{x * g_state.scale_x, y * g_state.scale_y, 1.0f, 1.0f, u, v};
}

// The set-up every draw shares: declaration, colour-only flag, tint, texture
// (textured draws only), commit.
void SetUp(const Color& color, bool colorOnly, IDirect3DBaseTexture9* texture) {
    GDEffect& effect = *g_state.effect;
    g_state.d3d_device->SetVertexDeclaration(g_state.device->GetScreenVertexDeclaration());
    // The colour-only flag is kept in g_state as well as sent to the effect.
    g_state.color_only = colorOnly ? 1 : 0;
    effect.effect_->SetBool(effect.color_only_, g_state.color_only);
    float tint[4];
    std::memcpy(tint, color.ToFloat4(), sizeof(tint));
    effect.effect_->SetValue(effect.tint_color_, tint, sizeof(tint));
    // Colour-only draws leave the bound diffuse texture as it was.
    if (!colorOnly) {
        effect.effect_->SetTexture(effect.tex_diffuse_, texture);
    }
    effect.CommitChanges();
}

void DrawUserVertices(D3DPRIMITIVETYPE type, UINT primitives, const ScreenVertex* vertices) {
    g_state.d3d_device->DrawPrimitiveUP(type, primitives, vertices, sizeof(ScreenVertex));
}

// An outline switches the fill mode to wireframe for this one draw only and restores solid, which
// later draws take for granted.
void DrawFilled(bool wireframe, D3DPRIMITIVETYPE type, UINT primitives, const ScreenVertex* vertices) {
    g_state.d3d_device->SetRenderState(D3DRS_FILLMODE, wireframe ? D3DFILL_WIREFRAME : D3DFILL_SOLID);
    DrawUserVertices(type, primitives, vertices);
    if (wireframe) {
        g_state.d3d_device->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
    }
}

void Triangle(bool wireframe, const Color& color, float x1, float y1, float x2, float y2, float x3, float y3) {
    if (!g_state.begun || !Bound()) {
        return;
    }
    const ScreenVertex vertices[3] = {Vertex(x1, y1), Vertex(x2, y2), Vertex(x3, y3)};
    SetUp(color, true, nullptr);
    DrawFilled(wireframe, D3DPT_TRIANGLELIST, 1, vertices);
}

void Rect(bool wireframe, const Color& color, float x, float y, float width, float height) {
    if (!g_state.begun || !Bound()) {
        return;
    }
    // Corners in strip order top-left, top-right, bottom-left, bottom-right make two triangles. In
    // wireframe their shared diagonal shows as well.
    const ScreenVertex vertices[4] = {Vertex(x, y), Vertex(x + width, y), Vertex(x, y + height),
                                      Vertex(x + width, y + height)};
    SetUp(color, true, nullptr);
    DrawFilled(wireframe, D3DPT_TRIANGLESTRIP, 2, vertices);
}

void Ellipse(bool wireframe, const Color& color, float x, float y, float radiusX, float radiusY) {
    if (!g_state.begun || !Bound()) {
        return;
    }
    int count = 0;
    for (float degrees = 0.0f; degrees < 360.0f && count < kRimPoints; degrees += 9.0f) {
        const float radians = degrees * kDegreesToRadians;
        g_state.circle_vertices[count++] = Vertex(x + radiusX * std::cos(radians), y + radiusY * std::sin(radians));
    }
    // A fan over n points has n − 2 triangles, so 40 rim points give 38. The last triangle, on
    // points 0, 38 and 39, closes the rim. In wireframe the chords from point 0 show too.
    SetUp(color, true, nullptr);
    // A fan over the rim with the first rim point as hub.
    DrawFilled(wireframe, D3DPT_TRIANGLEFAN, static_cast<UINT>(count - 2), g_state.circle_vertices);
}

// A font draws only with a page texture holding a device texture and a non-zero page size, which
// LayoutGlyphs divides by.
bool HasPage(const SpriteFont& font) {
    return font.page_texture_ && font.page_texture_->GetTexture() != nullptr && font.page_width_ != 0 &&
           font.page_height_ != 0;
}

}  // namespace

Draw2DState& GetDraw2DState() { return g_state; }

namespace Draw2D {

// May be called again with another device or with null. The text buffer survives only when the
// Direct3D device stays the same. The begun flag is left untouched.
void Init(GraphicsDevice* device) {
    IDirect3DDevice9* d3dDevice = device != nullptr ? device->GetDevice() : nullptr;
    // A buffer made on another device cannot serve this one.
    if (g_state.text_buffer != nullptr && d3dDevice != g_state.d3d_device) {
        g_state.text_buffer->Release();
        g_state.text_buffer = nullptr;
    }
    g_state.device = device;
    g_state.d3d_device = d3dDevice;
    // A null device leaves the effect empty, so Bound fails and every draw is skipped.
    g_state.effect = device != nullptr ? device->GetEffect() : boost::shared_ptr<GDEffect>();
    const Vector2 scale = device != nullptr ? device->GetScreenScale() : Vector2(1.0f, 1.0f);
    g_state.scale_x = scale.x;
    g_state.scale_y = scale.y;
}

// Drops the device, effect, buffer and scale. The line advance and line offsets keep their values.
void Shutdown() {
    if (g_state.text_buffer != nullptr) {
        g_state.text_buffer->Release();
        g_state.text_buffer = nullptr;
    }
    g_state.effect.reset();
    g_state.device = nullptr;
    g_state.d3d_device = nullptr;
    g_state.begun = 0;
    g_state.scale_x = g_state.scale_y = 1.0f;
}

// A second Begin before End is ignored, so the effect is begun once. The 2D technique replaces
// whatever technique was set before the effect begins.
void Begin() {
    if (g_state.begun || !Bound()) {
        return;
    }
    g_state.effect->technique_ = g_state.effect->render_2d_technique_;
    g_state.effect->Begin();
    g_state.begun = 1;
}

// Ends the effect whenever one is set, even without a matching Begin, and always clears the begun
// flag.
void End() {
    if (g_state.effect) {
        g_state.effect->End();
    }
    g_state.begun = 0;
}

// Clears only the render target, not depth or stencil, and needs neither the effect nor Begin.
void Clear(const Color& color) {
    if (g_state.d3d_device == nullptr) {
        return;
    }
    g_state.d3d_device->Clear(0, nullptr, D3DCLEAR_TARGET, color.ToARGB(), 1.0f, 0);
}

// The pixels the pen moves down at each carriage return in LayoutGlyphs. The value is kept across
// draws and Shutdown.
void SetLineAdvance(int32_t pixels) { g_state.line_advance = pixels; }

int32_t GetLineAdvance() { return g_state.line_advance; }

// Callers fill this before a text draw: entry i shifts line i to the right. The next text draw
// that gets past its begun, empty-text and device checks clears it, whether or not it drew.
std::vector<int32_t>& GetLineOffsets() { return g_state.line_offsets; }

void DrawLine(const Color& color, float x1, float y1, float x2, float y2) {
    // Lines draw even outside Begin and End.
    if (!Bound()) {
        return;
    }
    const ScreenVertex vertices[2] = {Vertex(x1, y1), Vertex(x2, y2)};
    SetUp(color, true, nullptr);
    // One line-list primitive over two vertices.
    DrawUserVertices(D3DPT_LINELIST, 1, vertices);
}

void DrawLine(const Color& color, const Vector2& from, const Vector2& to) {
    DrawLine(color, from.x, from.y, to.x, to.y);
}

// Draw* names draw outlines in wireframe, and Fill* names draw solid; circles are ellipses with
// equal radii.
void DrawTriangle(const Color& color, float x1, float y1, float x2, float y2, float x3, float y3) {
    Triangle(true, color, x1, y1, x2, y2, x3, y3);
}

void DrawTriangle(const Color& color, const Vector2& a, const Vector2& b, const Vector2& c) {
    Triangle(true, color, a.x, a.y, b.x, b.y, c.x, c.y);
}

void FillTriangle(const Color& color, float x1, float y1, float x2, float y2, float x3, float y3) {
    Triangle(false, color, x1, y1, x2, y2, x3, y3);
}

void FillTriangle(const Color& color, const Vector2& a, const Vector2& b, const Vector2& c) {
    Triangle(false, color, a.x, a.y, b.x, b.y, c.x, c.y);
}

void DrawRect(const Color& color, float x, float y, float width, float height) {
    Rect(true, color, x, y, width, height);
}

void FillRect(const Color& color, float x, float y, float width, float height) {
    Rect(false, color, x, y, width, height);
}

void DrawCircle(const Color& color, float x, float y, float radius) { Ellipse(true, color, x, y, radius, radius); }

void DrawCircle(const Color& color, const Vector2& centre, float radius) {
    Ellipse(true, color, centre.x, centre.y, radius, radius);
}

void FillCircle(const Color& color, float x, float y, float radius) { Ellipse(false, color, x, y, radius, radius); }

void FillCircle(const Color& color, const Vector2& centre, float radius) {
    Ellipse(false, color, centre.x, centre.y, radius, radius);
}

void DrawEllipse(const Color& color, float x, float y, float radiusX, float radiusY) {
    Ellipse(true, color, x, y, radiusX, radiusY);
}

void DrawEllipse(const Color& color, const Vector2& centre, const Vector2& radii) {
    Ellipse(true, color, centre.x, centre.y, radii.x, radii.y);
}

void FillEllipse(const Color& color, float x, float y, float radiusX, float radiusY) {
    Ellipse(false, color, x, y, radiusX, radiusY);
}

void FillEllipse(const Color& color, const Vector2& centre, const Vector2& radii) {
    Ellipse(false, color, centre.x, centre.y, radii.x, radii.y);
}

// Turns the source rectangle in texels into UVs by dividing by the texture size. For example,
// source x 32 and width 64 on a 256-wide texture give u from 0.125 to 0.375.
void DrawTexturedQuad(const boost::shared_ptr<Texture2D>& texture, float x, float y, float width, float height,
                      float sourceX, float sourceY, float sourceWidth, float sourceHeight, const Color& color) {
    // Textures of zero size are skipped, so the divisions below never divide by zero.
    if (!g_state.begun || !Bound() || !texture || texture->GetWidth() <= 0.0f || texture->GetHeight() <= 0.0f) {
        return;
    }
    const float textureWidth = texture->GetWidth();
    const float textureHeight = texture->GetHeight();
    // Position 10 with width 20 becomes the quad 9.5 to 29.5.
    const float left = x - kHalfPixel;
    const float top = y - kHalfPixel;
    const float right = left + width;
    const float bottom = top + height;
    const float leftU = sourceX / textureWidth;
    const float topV = sourceY / textureHeight;
    const float rightU = leftU + sourceWidth / textureWidth;
    const float bottomV = topV + sourceHeight / textureHeight;
    const ScreenVertex vertices[4] = {Vertex(left, top, leftU, topV), Vertex(right, top, rightU, topV),
                                      Vertex(left, bottom, leftU, bottomV), Vertex(right, bottom, rightU, bottomV)};
    SetUp(color, false, texture->GetTexture());
    DrawUserVertices(D3DPT_TRIANGLESTRIP, 2, vertices);
}

void DrawTexture(const boost::shared_ptr<Texture2D>& texture, float x, float y) { DrawTexture(texture, x, y, kWhite); }

void DrawTexture(const boost::shared_ptr<Texture2D>& texture, float x, float y, const Color& color) {
    if (!texture) {
        return;
    }
    // Without a size, the texture's own size is used.
    DrawTexture(texture, x, y, texture->GetWidth(), texture->GetHeight(), color);
}

void DrawTexture(const boost::shared_ptr<Texture2D>& texture, float x, float y, float width, float height) {
    DrawTexture(texture, x, y, width, height, kWhite);
}

void DrawTexture(const boost::shared_ptr<Texture2D>& texture, float x, float y, float width, float height,
                 const Color& color) {
    if (!texture) {
        return;
    }
    // The whole texture is the source rectangle.
    DrawTexturedQuad(texture, x, y, width, height, 0.0f, 0.0f, texture->GetWidth(), texture->GetHeight(), color);
}

void DrawTexture(const boost::shared_ptr<Texture2D>& texture, const Vector2& position, const Vector2& size) {
    DrawTexture(texture, position.x, position.y, size.x, size.y, kWhite);
}

void DrawTexture(const boost::shared_ptr<Texture2D>& texture, const Vector2& position, const Vector2& size,
                 const Color& color) {
    DrawTexture(texture, position.x, position.y, size.x, size.y, color);
}

void DrawTextureRegion(const boost::shared_ptr<Texture2D>& texture, float x, float y, float width, float height,
                       float sourceX, float sourceY, float sourceWidth, float sourceHeight) {
    // Region and text overloads without a colour draw in white.
    DrawTexturedQuad(texture, x, y, width, height, sourceX, sourceY, sourceWidth, sourceHeight, kWhite);
}

void DrawTextureRegion(const boost::shared_ptr<Texture2D>& texture, float x, float y, float width, float height,
                       float sourceX, float sourceY, float sourceWidth, float sourceHeight, const Color& color) {
    DrawTexturedQuad(texture, x, y, width, height, sourceX, sourceY, sourceWidth, sourceHeight, color);
}

void DrawTextureRegion(const boost::shared_ptr<Texture2D>& texture, const Vector2& position, const Vector2& size,
                       const Vector2& sourcePosition, const Vector2& sourceSize) {
    DrawTexturedQuad(texture, position.x, position.y, size.x, size.y, sourcePosition.x, sourcePosition.y, sourceSize.x,
                     sourceSize.y, kWhite);
}

void DrawTextureRegion(const boost::shared_ptr<Texture2D>& texture, const Vector2& position, const Vector2& size,
                       const Vector2& sourcePosition, const Vector2& sourceSize, const Color& color) {
    DrawTexturedQuad(texture, position.x, position.y, size.x, size.y, sourcePosition.x, sourcePosition.y, sourceSize.x,
                     sourceSize.y, color);
}

void DrawText(const boost::shared_ptr<SpriteFont>& font, float x, float y, const std::string& text) {
    // Narrow text is widened with ToWideString before layout.
    DrawTextCore(font, x, y, ToWideString(text), kWhite);
}

void DrawText(const boost::shared_ptr<SpriteFont>& font, float x, float y, const std::string& text,
              const Color& color) {
    DrawTextCore(font, x, y, ToWideString(text), color);
}

void DrawText(const boost::shared_ptr<SpriteFont>& font, const Vector2& position, const std::string& text) {
    DrawTextCore(font, position.x, position.y, ToWideString(text), kWhite);
}

void DrawText(const boost::shared_ptr<SpriteFont>& font, const Vector2& position, const std::string& text,
              const Color& color) {
    DrawTextCore(font, position.x, position.y, ToWideString(text), color);
}

void DrawText(const boost::shared_ptr<SpriteFont>& font, float x, float y, const std::wstring& text) {
    DrawTextCore(font, x, y, text, kWhite);
}

void DrawText(const boost::shared_ptr<SpriteFont>& font, float x, float y, const std::wstring& text,
              const Color& color) {
    DrawTextCore(font, x, y, text, color);
}

void DrawText(const boost::shared_ptr<SpriteFont>& font, const Vector2& position, const std::wstring& text) {
    DrawTextCore(font, position.x, position.y, text, kWhite);
}

void DrawText(const boost::shared_ptr<SpriteFont>& font, const Vector2& position, const std::wstring& text,
              const Color& color) {
    DrawTextCore(font, position.x, position.y, text, color);
}

void DrawTextCore(const boost::shared_ptr<SpriteFont>& font, float x, float y, const std::wstring& text,
                  const Color& color) {
    if (!g_state.begun || text.empty() || !Bound()) {
        return;
    }
    IDirect3DDevice9* device = g_state.d3d_device;
    // The vertex buffer is created, dynamic and write-only in the default pool, on the first text
    // draw with a usable font. If creation fails it is tried again at the next draw.
    if (font && HasPage(*font) && g_state.text_buffer == nullptr) {
        IDirect3DVertexBuffer9* buffer = nullptr;
        if (SUCCEEDED(device->CreateVertexBuffer(kTextBufferBytes, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, 0,
                                                 D3DPOOL_DEFAULT, &buffer, nullptr))) {
            g_state.text_buffer = buffer;
        }
    }
    // Without page texture or buffer nothing is drawn; the offsets were
    // meant for this text all the same.
    if (!font || !HasPage(*font) || g_state.text_buffer == nullptr) {
        g_state.line_offsets.clear();
        return;
    }

    GDEffect& effect = *g_state.effect;
    GlyphCursor cursor;
    // Each pass locks the whole buffer with discard and lets LayoutGlyphs fill up to
    // kTextBufferGlyphs glyphs from where the cursor stopped. It then draws them, until the cursor
    // reports done.
    while (!cursor.done) {
        void* data = nullptr;
        // A failed lock ends the text where it stands; pieces already drawn stay on screen.
        if (FAILED(g_state.text_buffer->Lock(0, 0, &data, D3DLOCK_DISCARD)) || data == nullptr) {
            break;
        }
        const int glyphs = LayoutGlyphs(*font, x, y, text, static_cast<ScreenVertex*>(data), kTextBufferGlyphs, cursor);
        g_state.text_buffer->Unlock();
        // With a positive kTextBufferGlyphs, zero glyphs means the cursor reached the end and set
        // done, so continue leaves the loop.
        if (glyphs == 0) {
            continue;
        }
        // Culling is set to clockwise for the glyph draw and put back to counter-clockwise
        // afterwards, whatever it was before.
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
        device->SetVertexDeclaration(g_state.device->GetScreenVertexDeclaration());
        device->SetStreamSource(0, g_state.text_buffer, 0, sizeof(ScreenVertex));
        g_state.color_only = 0;
        effect.effect_->SetBool(effect.color_only_, FALSE);
        float tint[4];
        std::memcpy(tint, color.ToFloat4(), sizeof(tint));
        effect.effect_->SetValue(effect.tint_color_, tint, sizeof(tint));
        effect.effect_->SetTexture(effect.tex_diffuse_, font->page_texture_->GetTexture());
        effect.CommitChanges();
        // Each glyph is two triangles of six vertices, so 50 glyphs make 100 primitives.
        device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, static_cast<UINT>(glyphs * 2));
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    }
    // Also when a lock failed part way.
    g_state.line_offsets.clear();
}

int LayoutGlyphs(SpriteFont& font, float x, float y, const std::wstring& text, ScreenVertex* vertices, int maxGlyphs,
                 GlyphCursor& cursor) {
    std::vector<int32_t>& offsets = g_state.line_offsets;
    // The first call starts at the text's beginning. Later calls resume at cursor.next with pen
    // and line kept, so the split between pieces never moves a glyph.
    if (!cursor.started) {
        cursor.started = true;
        cursor.next = 0;
        cursor.line = 0;
        cursor.pen_x = PenOf(x);
        cursor.pen_y = PenOf(y);
        if (!offsets.empty()) {
            cursor.pen_x += offsets[0];
        }
    }
    // A zero page size reads as 1, so a direct caller without HasPage never divides by zero.
    const float pageWidth = font.page_width_ != 0 ? float(font.page_width_) : 1.0f;
    const float pageHeight = font.page_height_ != 0 ? float(font.page_height_) : 1.0f;

    int count = 0;
    for (; cursor.next < text.size(); ++cursor.next) {
        const wchar_t character = text[cursor.next];
        // Carriage return (13) starts a new line: the pen returns to x plus that line's offset, or
        // to x when there is none, and moves down by the line advance. Line feed (10) is dropped,
        // so CR LF breaks once and a lone LF breaks nothing.
        if (character == 13) {
            ++cursor.line;
            cursor.pen_x = static_cast<size_t>(cursor.line) < offsets.size()
                               ? PenOf(x + static_cast<float>(offsets[cursor.line]))
                               : PenOf(x);
            cursor.pen_y += g_state.line_advance;
            continue;
        }
        if (character == 10) {
            continue;
        }
        const SpriteFontGlyph& glyph = font.FindGlyph(static_cast<uint16_t>(character));
        // A zero-width glyph draws nothing and moves the pen by the font's default width instead
        // of its own advance.
        if (glyph.width == 0) {
            cursor.pen_x += font.default_width_;
            continue;
        }
        // This check comes after the skips, so line breaks and blanks never need buffer room.
        // Returning leaves cursor.next on the glyph that did not fit.
        if (count >= maxGlyphs) {
            // This glyph starts the next piece.
            return count;
        }
        // For example, pen 100 with xoffset 2 and width 8 gives left 101.5 and right 109.5. UVs
        // are the glyph's page rectangle over the page size.
        const float left = static_cast<float>(cursor.pen_x + glyph.xoffset) - kHalfPixel;
        const float top = static_cast<float>(cursor.pen_y + glyph.yoffset) - kHalfPixel;
        const float right = left + glyph.width;
        const float bottom = top + glyph.height;
        const float leftU = glyph.x / pageWidth;
        const float topV = glyph.y / pageHeight;
        const float rightU = leftU + glyph.width / pageWidth;
        const float bottomV = topV + glyph.height / pageHeight;
        // Triangles (top-left, bottom-left, top-right) and (top-right, bottom-left, bottom-right)
        // at six vertices per glyph.
        ScreenVertex* out = vertices + count * 6;
        out[0] = Vertex(left, top, leftU, topV);
        out[1] = Vertex(left, bottom, leftU, bottomV);
        out[2] = Vertex(right, top, rightU, topV);
        out[3] = Vertex(right, top, rightU, topV);
        out[4] = Vertex(left, bottom, leftU, bottomV);
        out[5] = Vertex(right, bottom, rightU, bottomV);
        // Both values are widened to int32 before subtracting, so xadvance 9 with xoffset 2 moves
        // the pen by 7 and a larger offset can move it back.
        cursor.pen_x += int32_t(glyph.xadvance) - int32_t(glyph.xoffset);
        ++count;
    }
    // Only reaching the end marks the cursor done and clears the offsets, so they serve one text
    // only.
    cursor.done = true;
    offsets.clear();
    return count;
}

}  // namespace Draw2D
}  // namespace Graphics
