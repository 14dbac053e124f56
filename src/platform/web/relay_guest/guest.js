// The page as a guest of a match over the relay it was served from: the
// invite link names the room (guest.html#room=CODE). It shows the host's
// pictures, plays the host's sounds and sends this keyboard's keys; F1
// leaves (this guest only). Messages as src/net/messages.h describes them.
'use strict';
(() => {
  const VERSION = 1, MAX_BYTES = 160 * 1024;
  const T = { Hello: 1, Welcome: 2, Key: 3, FrameRequest: 4, Heartbeat: 5, Leave: 6, Frame: 7, Sound: 8 };
  const PALETTE = [
    [0, 0, 0], [0, 0, 170], [0, 170, 0], [0, 170, 170], [170, 0, 0], [170, 0, 170], [170, 85, 0], [170, 170, 170],
    [85, 85, 85], [85, 85, 255], [85, 255, 85], [85, 255, 255], [255, 85, 85], [255, 85, 255], [255, 255, 85], [255, 255, 255],
  ];
  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d');
  const statusLine = document.getElementById('status');
  const room = (location.hash.match(/room=([A-Za-z0-9_-]{22})/) || [])[1];
  const drops = { malformed: 0, outOfOrder: 0, other: 0 };
  window.tolmarkGuest = { drops, screen: null, role: null, status: () => statusLine.textContent };

  function say(text, again) {
    statusLine.textContent = text;
    if (again) {
      const a = document.createElement('a');
      a.href = location.href;
      a.textContent = ' Join again';
      a.onclick = (e) => { e.preventDefault(); location.reload(); };
      statusLine.appendChild(a);
    }
  }
  if (!room) { say('This link names no room.'); return; }

  // This guest's id, kept for the room so that coming back keeps red's seat.
  let id = sessionStorage.getItem('tolmark-guest-' + room);
  if (!id) {
    const words = crypto.getRandomValues(new Uint32Array(2));
    id = words[0].toString(16).padStart(8, '0') + words[1].toString(16).padStart(8, '0');
    sessionStorage.setItem('tolmark-guest-' + room, id);
  }
  const idBytes = new Uint8Array(8);
  for (let i = 0; i < 8; ++i) idBytes[i] = parseInt(id.substr(14 - 2 * i, 2), 16);

  function message(type, body) {
    const m = new Uint8Array(4 + body.length);
    m.set([0x54, 0x6d, VERSION, type]);
    m.set(body, 4);
    return m;
  }
  const withId = (extra) => { const b = new Uint8Array(8 + extra.length); b.set(idBytes); b.set(extra, 8); return b; };
  let keySeq = 0;
  function keyMessage(text) {
    ++keySeq;
    const extra = [keySeq & 255, (keySeq >>> 8) & 255, (keySeq >>> 16) & 255, keySeq >>> 24, text.length, ...text];
    return message(T.Key, withId(extra));
  }

  // Reading with a bound on every step: a short message throws.
  class Reader {
    constructor(bytes) { this.b = bytes; this.v = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength); this.p = 0; }
    need(n) { if (this.p + n > this.b.length) throw new Error('short'); }
    u8() { this.need(1); return this.b[this.p++]; }
    u16() { this.need(2); const x = this.v.getUint16(this.p, true); this.p += 2; return x; }
    u32() { this.need(4); const x = this.v.getUint32(this.p, true); this.p += 4; return x; }
    u64hex() { this.need(8); let s = ''; for (let i = 7; i >= 0; --i) s += this.b[this.p + i].toString(16).padStart(2, '0'); this.p += 8; return s; }
    f64() { this.need(8); const x = this.v.getFloat64(this.p, true); this.p += 8; return x; }
    bytes(n) { this.need(n); const x = this.b.subarray(this.p, this.p + n); this.p += n; return x; }
    done() { return this.p === this.b.length; }
  }

  function readRow(r, width, out, at) {
    const kind = r.u8(), body = r.bytes(r.u16());
    if (kind === 1) {
      if (body.length !== (width + 1) >> 1) throw new Error('row');
      for (let x = 0; x < width; ++x) out[at + x] = x % 2 ? body[x >> 1] & 15 : body[x >> 1] >> 4;
      return;
    }
    if (kind !== 0) throw new Error('row kind');
    let x = 0;
    for (let i = 0; i < body.length; ++i) {
      const colour = body[i] >> 4;
      let run = (body[i] & 15) + 1;
      if (run === 16) { if (++i === body.length) throw new Error('run'); run = 16 + body[i]; }
      if (run > width - x) throw new Error('run');
      out.fill(colour, at + x, at + x + run);
      x += run;
    }
    if (x !== width) throw new Error('row width');
  }

  // The picture shown: id 0 until the first whole frame.
  let screen = { id: 0, mode: 0, width: 0, height: 0, pixels: null };
  let asked = false;
  function frame(r) {
    const id = r.u32(), base = r.u32(), mode = r.u8(), width = r.u16(), height = r.u16();
    r.f64();
    const count = r.u16();
    if (id === 0 || mode > 2 || !width || width > 640 || width % 2 || !height || height > 480 || count > height) throw new Error('frame');
    if (base === 0 && count !== height) throw new Error('frame');
    const whole = base === 0;
    if (!whole && (base !== screen.id || width !== screen.width || height !== screen.height)) {
      ++drops.outOfOrder;
      if (!asked) socket.send(message(T.FrameRequest, withId([])));
      asked = true;
      return;
    }
    const pixels = whole ? new Uint8Array(width * height) : screen.pixels.slice();
    let last = -1;
    for (let i = 0; i < count; ++i) {
      const y = r.u16();
      if (y >= height || y <= last) throw new Error('row order');
      last = y;
      readRow(r, width, pixels, y * width);
    }
    if (!r.done()) throw new Error('trailing');
    screen = { id, mode, width, height, pixels };
    if (whole) asked = false;
    window.tolmarkGuest.screen = screen;
    draw();
  }

  function draw() {
    if (canvas.width !== screen.width || canvas.height !== screen.height) {
      canvas.width = screen.width;
      canvas.height = screen.height;
    }
    const image = context.createImageData(screen.width, screen.height);
    for (let i = 0; i < screen.pixels.length; ++i) {
      const c = PALETTE[screen.pixels[i]];
      image.data[4 * i] = c[0]; image.data[4 * i + 1] = c[1]; image.data[4 * i + 2] = c[2]; image.data[4 * i + 3] = 255;
    }
    context.putImageData(image, 0, 0);
  }

  let audio = null;
  function sound(r) {
    const kind = r.u8(), start = r.f64(), sent = r.f64(), count = r.u16();
    if (kind > 1 || !isFinite(start) || !isFinite(sent) || count > 1024 || r.b.length - r.p !== count * 16) throw new Error('sound');
    const tones = [];
    for (let i = 0; i < count; ++i) {
      const f = r.f64(), s = r.f64();
      if (!(f >= 0 && f <= 32767 && s >= 0 && s <= 60)) throw new Error('tone');
      tones.push([f, s]);
    }
    if (!audio) return;
    let t = audio.currentTime + Math.max(0, start - sent);
    for (const [f, s] of tones) {
      if (f > 0) {
        const o = audio.createOscillator(), g = audio.createGain();
        o.type = 'square';
        o.frequency.value = f;
        g.gain.value = 0.1;
        o.connect(g).connect(audio.destination);
        o.start(t);
        o.stop(t + s);
      }
      t += s;
    }
  }

  let hostGone = false, hostSeen = performance.now();
  function hostLeft() {
    if (hostGone) return;
    hostGone = true;
    canvas.style.visibility = 'hidden';
    say('the host has left', true);
  }

  function received(bytes) {
    if (bytes.length > MAX_BYTES) { ++drops.other; return; }
    try {
      const r = new Reader(bytes);
      if (r.u8() !== 0x54 || r.u8() !== 0x6d || r.u8() !== VERSION) { ++drops.other; return; }
      const type = r.u8();
      if (hostGone) return;
      hostSeen = performance.now();
      if (type === T.Frame) frame(r);
      else if (type === T.Sound) sound(r);
      else if (type === T.Welcome) {
        const who = r.u64hex(), role = r.u8();
        if (role > 1 || !r.done()) throw new Error('welcome');
        if (who === id) {
          welcomed = true;
          window.tolmarkGuest.role = role === 0 ? 'red' : 'spectator';
          say(role === 0 ? 'You play red.' : 'You watch.');
        }
      } else if (type === T.Leave) {
        const who = r.u64hex();
        if (!r.done()) throw new Error('leave');
        if (who === '0000000000000000') hostLeft();
      } else if (type === T.Heartbeat) {
        r.u64hex();
        if (!r.done()) throw new Error('heartbeat');
      } else {
        ++drops.other;
      }
    } catch (e) {
      ++drops.malformed;
    }
  }

  // Keys as the game reads them: one code page 437 byte, or NUL and a scan code.
  const EXTENDED = { ArrowUp: 72, ArrowDown: 80, ArrowLeft: 75, ArrowRight: 77, Home: 71, End: 79, PageUp: 73,
                     PageDown: 81, Insert: 82, Delete: 83, F2: 60, F3: 61, F4: 62, F5: 63, F6: 64, F7: 65, F8: 66,
                     F9: 67, F10: 68, F11: 133, F12: 134 };
  const PLAIN = { Enter: 13, Tab: 9, Escape: 27, Backspace: 8 };
  const CP437 = { 'ä': 132, 'ö': 148, 'ü': 129, 'Ä': 142, 'Ö': 153, 'Ü': 154, 'ß': 225, '°': 248 };
  function keyText(e) {
    if (e.key in EXTENDED) return [0, EXTENDED[e.key]];
    if (e.key in PLAIN) return [PLAIN[e.key]];
    if (e.key.length === 1) {
      const c = e.key.charCodeAt(0);
      if (c >= 32 && c < 127) return [c];
      if (e.key in CP437) return [CP437[e.key]];
    }
    return null;
  }

  const socket = new WebSocket((location.protocol === 'https:' ? 'wss://' : 'ws://') + location.host + '/room/' + room + '/guest');
  socket.binaryType = 'arraybuffer';
  // Said until the host answers: a host that subscribes after it was said never hears it.
  let welcomed = false, helloAt = null, waitingTold = false;
  function hello() {
    socket.send(message(T.Hello, withId([])));
    helloAt = performance.now();
  }
  socket.onopen = () => {
    // The relay answers the handshake once it holds the subscription.
    say('joining…');
    hello();
  };
  socket.onmessage = (e) => received(new Uint8Array(e.data));
  socket.onerror = () => { if (!hostGone) say('The relay cannot be reached.', true); };
  socket.onclose = () => { if (!hostGone && !left) say('The relay closed the connection.', true); };

  let left = false;
  window.addEventListener('keydown', (e) => {
    if (!audio) { try { audio = new AudioContext(); } catch (err) { audio = null; } }
    if (left || hostGone) return;
    if (e.key === 'F1') {
      e.preventDefault();
      left = true;
      socket.send(message(T.Leave, withId([])));
      canvas.style.visibility = 'hidden';
      say('You have left.', true);
      setTimeout(() => socket.close(), 100);
      return;
    }
    const text = keyText(e);
    if (!text) return;
    e.preventDefault();
    if (socket.readyState === WebSocket.OPEN) socket.send(keyMessage(text));
  });
  setInterval(() => {
    if (hostGone || left || socket.readyState !== WebSocket.OPEN) return;
    const silent = performance.now() - hostSeen > 5000;
    if (welcomed) {
      socket.send(message(T.Heartbeat, withId([])));
    } else if (helloAt !== null && performance.now() - helloAt >= 900) {
      hello();
      if (!silent && !waitingTold) say('waiting for the host');
      waitingTold = true;
    }
    if (silent) hostLeft();
  }, 1000);
})();
