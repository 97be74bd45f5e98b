#pragma once
// The screen backend: a surface over an image in memory, the same pixels a picture box
// shows. Lines, boxes and points are exact pixel operations; text uses the installed fonts.
#include <memory>
#include <string>

#include "platform/pixel_surface.h"

namespace vantaro {

class RasterSurface : public PixelSurface {
 public:
  RasterSurface(int width, int height);
  ~RasterSurface() override;
  int DeviceWidth() const override;
  int DeviceHeight() const override;
  // New device size; the old pixels stay at the top left, new ones take the back colour.
  void Resize(int width, int height);
  // Copies of the pixels.
  Picture ToPicture() const;
  void FromPicture(const Picture& pic);
  bool SavePng(const std::string& path) const;
  OleColor PixelAt(int x, int y) const { return PixelRow(y)[x] & 0xFFFFFFu; }

  struct Impl;
  Impl& impl() const { return *impl_; }

 protected:
  uint32_t* PixelRow(int y) override;
  const uint32_t* PixelRow(int y) const override;
  void DevText(double x, double y, const std::u32string& text, OleColor rgb, OleColor back, int mode) override;
  void DevMeasure(const std::u32string& text, int& width, int& height) const override;
  bool DevHasFamily(const std::string& family) const override;
  void DevFontChanged() override;
  bool DevTextColumns(const std::u32string& glyphs, ColumnMask& out) const override;

 private:
  std::unique_ptr<Impl> impl_;
};

// Reads a picture file (GIF, PNG, BMP, JPEG, ICO); an empty picture when it cannot be read
// or is no regular file (a FIFO is never opened for reading).
Picture LoadPicture(const std::string& path);
// As LoadPicture, raising error 53 for a missing file and 481 for one that is no picture.
Picture LoadPictureFile(const std::string& path);
// Is a font family installed (without regard to case)?
bool FontFamilyInstalled(const std::string& family);

}  // namespace vantaro
