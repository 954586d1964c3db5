// The local RTMP server that keeps each stream's last group of pictures, so a joining player starts at
// once, and serves the streams as live HTTP-FLV too: http://127.0.0.1:HTTP_PORT/APP/NAME.flv.
//
//   node server.js RUN_DIR RTMP_PORT HTTP_PORT
//
// Listens on loopback only, with no API, no authentication and no recording; its store lives under
// RUN_DIR. SIGTERM or SIGINT stops it.
"use strict";

const path = require("path");
const [runDir, rtmpPort, httpPort] = process.argv.slice(2);
if (!runDir || !(Number(rtmpPort) > 0) || !(Number(httpPort) > 0)) {
  console.error("usage: node server.js RUN_DIR RTMP_PORT HTTP_PORT");
  process.exit(2);
}

const NodeMediaServer = require("node-media-server");
const logger = require("node-media-server/src/core/logger.js");

const server = new NodeMediaServer({
  bind: "127.0.0.1",
  rtmp: { port: Number(rtmpPort) },
  http: { port: Number(httpPort) },
  store: { path: path.join(runDir, "data") },
  record: { auto: false, path: path.join(runDir, "record") },
});
// Warnings and errors only: every session would otherwise log a few lines.
logger.level = process.env.NMS_LOG_LEVEL || "warn";
server.run();

let stopping = false;
const stop = () => {
  if (stopping) return;
  stopping = true;
  server.stop().finally(() => process.exit(0));
  setTimeout(() => process.exit(0), 2000).unref();
};
process.on("SIGTERM", stop);
process.on("SIGINT", stop);
