"""The picture writer: 8-bit RGBA PNGs, unfiltered rows, zlib level 9, so a
rerun writes the same bytes."""
import os
import struct
import zlib


def _chunk(kind, data):
    c = kind + data
    return struct.pack(">I", len(data)) + c + struct.pack(">I", zlib.crc32(c) & 0xFFFFFFFF)


def encode(w, h, rows):
    """The file of a picture whose rows (each led by its filter byte 0) are `rows`."""
    return (b"\x89PNG\r\n\x1a\n" + _chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)) +
            _chunk(b"IDAT", zlib.compress(rows, 9)) + _chunk(b"IEND", b""))


def save(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def png(path, w, h, pixel):
    """Writes a w x h picture whose pixel (x, y) is pixel(x, y), an (r, g, b, a) tuple;
    a full-screen picture (resgen.cover) is drawn round that design area."""
    from resgen import cover
    if cover.wide(path, w, h, pixel):
        return
    rows = b"".join(b"\0" + b"".join(bytes(pixel(x, y)) for x in range(w)) for y in range(h))
    save(path, encode(w, h, rows))


def png_of(path, w, h, px):
    """Writes a w x h picture from its RGBA bytes, row after row (a full-screen one as png does)."""
    from resgen import cover
    if cover.wide(path, w, h, px):
        return
    rows = b"".join(b"\0" + bytes(px[y * w * 4:(y + 1) * w * 4]) for y in range(h))
    save(path, encode(w, h, rows))
