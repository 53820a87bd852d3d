"""What a player sees, compared with the whole scene: screenshots of the real window (an X server's
own framebuffer) or the real browser against the game's headless picture of the same moment."""
import os
import struct
import subprocess
import tempfile
import time

from PIL import Image, ImageChops

# A pixel this dark in every channel is taken for a missing part of the picture.
NEAR_BLACK = 24
# A pixel farther than this from the whole picture in some channel differs.
FAR = 72


def read_xwd(path):
    """An XWD image (the form Xvfb keeps its screen in with -fbdir), as an RGB image."""
    with open(path, "rb") as f:
        data = f.read()
    fields = struct.unpack(">25I", data[:100])
    header_size, width, height = fields[0], fields[4], fields[5]
    byte_order, bits_per_pixel, bytes_per_line, ncolors = fields[7], fields[11], fields[12], fields[19]
    if bits_per_pixel != 32:
        raise ValueError(f"{path}: {bits_per_pixel} bits per pixel")
    start = header_size + ncolors * 12
    raw = "BGRX" if byte_order == 0 else "XRGB"
    return Image.frombuffer("RGB", (width, height), data[start:start + bytes_per_line * height], "raw", raw,
                            bytes_per_line, 1).copy()


def near_black_share(image):
    """The share of the picture's pixels that are near black."""
    # Near black in all three channels: the brightest one decides.
    r, g, b = image.convert("RGB").split()
    brightest = ImageChops.lighter(ImageChops.lighter(r, g), b)
    return brightest.point(lambda v: 1 if v < NEAR_BLACK else 0).histogram()[1] / (image.width * image.height)


def far_share(image, whole):
    """The share of pixels farther than FAR from the whole picture in some channel (sizes must match)."""
    difference = ImageChops.difference(image.convert("RGB"), whole.convert("RGB"))
    r, g, b = difference.split()
    largest = ImageChops.lighter(ImageChops.lighter(r, g), b)
    return largest.point(lambda v: 1 if v > FAR else 0).histogram()[1] / (image.width * image.height)


def assert_whole(test, image, whole, what, far_at_most=0.12):
    """Fails when the picture misses large areas: darker than the whole one, or far from it."""
    if image.size != whole.size:
        image = image.resize(whole.size, Image.BILINEAR)
    black, whole_black = near_black_share(image), near_black_share(whole)
    far = far_share(image, whole)
    test.assertLess(black - whole_black, 0.03,
                    f"{what}: {100 * black:.0f}% near black where the whole picture has {100 * whole_black:.0f}%")
    test.assertLess(far, far_at_most, f"{what}: {100 * far:.0f}% of the picture is far from the whole one")
    return black, far


def headless_shots(binary, times, size, args, directory):
    """The game's headless pictures at these virtual seconds, as {time: image}."""
    script = os.path.join(directory, "shots.jsonl")
    files = {t: os.path.join(directory, f"whole-{t:05.1f}.png") for t in times}
    with open(script, "w") as f:
        for t, file in files.items():
            f.write(f'{{"t": {t}, "do": "screenshot", "file": "{file}"}}\n')
    subprocess.run([binary, "--headless", "--window", f"{size[0]}x{size[1]}", "--script", script, "--trace",
                    os.devnull, "--max-time", str(max(times) + 0.5), "--set", "logLevel=error"] + args,
                   check=True, timeout=240, stdout=subprocess.DEVNULL)
    return {t: Image.open(file).convert("RGB") for t, file in files.items()}


class Xvfb:
    """An X server of its own whose screen can be read at any moment (its framebuffer in a file)."""

    def __init__(self, size):
        self.dir = tempfile.TemporaryDirectory()
        read, write = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", f"{size[0]}x{size[1]}x24", "-fbdir", self.dir.name,
             "-nolisten", "tcp"], pass_fds=[write], stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as f:
            self.display = ":" + f.readline().strip()
        self.screen = os.path.join(self.dir.name, "Xvfb_screen0")

    def shot(self):
        return read_xwd(self.screen)

    def close(self):
        self.process.terminate()
        self.process.wait(10)
        self.dir.cleanup()
