#!/usr/bin/env python3
"""Shows a screenshot as a player with deuteranopia (no working green cones) sees it,
to check that the colour symbols tell apart what the colours no longer do. The
simulation is the severity-1 deuteranopia matrix of Machado, Oliveira and Fernandes
(2009), applied in linear RGB. Reads and writes 8-bit RGB(A) PNGs with the standard
library only:

    python3 scripts/colorblind_view.py shot.png shot-deutan.png
"""
import sys, zlib, struct
def read_png(path):
    data = open(path, 'rb').read()
    assert data[:8] == b'\x89PNG\r\n\x1a\n'
    pos, idat, w = 8, b'', 0
    while pos < len(data):
        n, t = struct.unpack('>I4s', data[pos:pos+8]); body = data[pos+8:pos+8+n]; pos += 12 + n
        if t == b'IHDR': w, h, bd, ct = struct.unpack('>IIBB', body[:10])
        elif t == b'IDAT': idat += body
    assert bd == 8 and ct in (2, 6)
    bpp = 3 if ct == 2 else 4
    raw = zlib.decompress(idat); stride = w * bpp
    rows, prev, i = [], bytearray(stride), 0
    for y in range(h):
        f = raw[i]; line = bytearray(raw[i+1:i+1+stride]); i += 1 + stride
        for x in range(stride):
            a = line[x-bpp] if x >= bpp else 0; b = prev[x]; c = prev[x-bpp] if x >= bpp else 0
            if f == 1: line[x] = (line[x] + a) & 255
            elif f == 2: line[x] = (line[x] + b) & 255
            elif f == 3: line[x] = (line[x] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c; pa, pb, pc = abs(p-a), abs(p-b), abs(p-c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line); prev = line
    return w, h, bpp, rows
def write_png(path, w, h, rows3):
    raw = b''.join(b'\x00' + bytes(r) for r in rows3)
    def chunk(t, b): return struct.pack('>I', len(b)) + t + b + struct.pack('>I', zlib.crc32(t + b) & 0xffffffff)
    open(path, 'wb').write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 2, 0, 0, 0)) +
                           chunk(b'IDAT', zlib.compress(raw, 6)) + chunk(b'IEND', b''))
lin = [((v/255)/12.92 if v/255 <= 0.04045 else (((v/255)+0.055)/1.055)**2.4) for v in range(256)]
def enc(x):
    x = min(max(x, 0.0), 1.0)
    return int(round(255*(12.92*x if x <= 0.0031308 else 1.055*x**(1/2.4)-0.055)))
M = [[0.367322, 0.860646, -0.227968], [0.280085, 0.672501, 0.047413], [-0.011820, 0.042940, 0.968881]]
w, h, bpp, rows = read_png(sys.argv[1])
out, cache = [], {}
for r in rows:
    o = bytearray(w*3)
    for x in range(w):
        px = (r[x*bpp], r[x*bpp+1], r[x*bpp+2])
        v = cache.get(px)
        if v is None:
            l = [lin[c] for c in px]
            v = cache[px] = tuple(enc(sum(M[i][k]*l[k] for k in range(3))) for i in range(3))
        o[x*3:x*3+3] = bytes(v)
    out.append(o)
write_png(sys.argv[2], w, h, out)
