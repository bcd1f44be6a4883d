# Hover on a chunk name: its id, its parameters with their classes and the
# module that defines it; on a built-in chunk, "built in"; on a value: its
# class and the bytes it compiles to, with their offset and size in the
# output; on an enumerator, its value; on a parameter's name, which it is.
=== module module.cvsb
<CHUNK_SYNTAX Id=0x3103 Name=CENUM><CPARAM Class=str Name=Name/></CHUNK_SYNTAX>
<CHUNK_SYNTAX Id=0x3104 Name=CENUMITEM><CPARAM Class=str Name=Name/><CPARAM Class=int Name=Value/></CHUNK_SYNTAX>
=== module shapes.cvsb
<!loadsyntax file=module.cvsb/>
<CENUM Name=Colour>
  <CENUMITEM Name=Red Value=1/>
  <CENUMITEM Name=Green Value=2/>
</CENUM>
<CHUNK_SYNTAX Id=0x0201 Name=SHAPE>
  <CPARAM Class=str Name=Label/>
  <CPARAM Class=Colour Name=Fill/>
  <CPARAM Class=ushort Name=Size/>
</CHUNK_SYNTAX>
<CHUNK_SYNTAX Id=0x0202 Name=GROUP/>
=== transcript
--> {"jsonrpc":"2.0","id":1,"method":"initialize","params":{"capabilities":{},"workspaceFolders":[{"uri":"{rootUri}","name":"w"}]}}
<-- {"jsonrpc":"2.0","id":1,"result":"*"}
--> {"jsonrpc":"2.0","method":"textDocument/didOpen","params":{"textDocument":{"uri":"{rootUri}/a.vst","languageId":"vestra","version":1,
     "text":"<!loadsyntax file=shapes.cvsb/>\n<GROUP>\n  <SHAPE Label=box Fill=Green Size=0x10/>\n  <SHAPE =ring =red =7/>\n</GROUP>\n"}}}
<-- {"jsonrpc":"2.0","method":"textDocument/publishDiagnostics","params":{"diagnostics":[],"uri":"{rootUri}/a.vst","version":1}}
--> {"jsonrpc":"2.0","id":2,"method":"textDocument/hover","params":{"textDocument":{"uri":"{rootUri}/a.vst"},"position":{"line":2,"character":4}}}
<-- {"jsonrpc":"2.0","id":2,"result":{"contents":{"kind":"markdown","value":"**SHAPE** chunk 0x0201\n\nparameters: `Label` str, `Fill` Colour, `Size` ushort\n\ndefined by `shapes.cvsb` ({root}/shapes.cvsb)"},"range":{"end":{"character":8,"line":2},"start":{"character":3,"line":2}}}}
--> {"jsonrpc":"2.0","id":3,"method":"textDocument/hover","params":{"textDocument":{"uri":"{rootUri}/a.vst"},"position":{"line":2,"character":26}}}
<-- {"jsonrpc":"2.0","id":3,"result":{"contents":{"kind":"markdown","value":"`Fill` of **SHAPE**\n\n`Colour`: enumeration, 4 bytes\n\nenumerator `Green` = 2\n\n4 bytes at offset 0x0010 (16) of the output: `02 00 00 00`"},"range":{"end":{"character":29,"line":2},"start":{"character":24,"line":2}}}}
--> {"jsonrpc":"2.0","id":4,"method":"textDocument/hover","params":{"textDocument":{"uri":"{rootUri}/a.vst"},"position":{"line":3,"character":17}}}
<-- {"jsonrpc":"2.0","id":4,"result":{"contents":{"kind":"markdown","value":"`Fill` of **SHAPE**\n\n`Colour`: enumeration, 4 bytes\n\nenumerator `Red` = 1\n\n4 bytes at offset 0x0021 (33) of the output: `01 00 00 00`"},"range":{"end":{"character":19,"line":3},"start":{"character":16,"line":3}}}}
--> {"jsonrpc":"2.0","id":5,"method":"textDocument/hover","params":{"textDocument":{"uri":"{rootUri}/a.vst"},"position":{"line":3,"character":21}}}
<-- {"jsonrpc":"2.0","id":5,"result":{"contents":{"kind":"markdown","value":"`Size` of **SHAPE**\n\n`ushort`: integer, 2 bytes\n\n2 bytes at offset 0x0025 (37) of the output: `07 00`"},"range":{"end":{"character":22,"line":3},"start":{"character":21,"line":3}}}}
--> {"jsonrpc":"2.0","id":6,"method":"textDocument/hover","params":{"textDocument":{"uri":"{rootUri}/a.vst"},"position":{"line":2,"character":10}}}
<-- {"jsonrpc":"2.0","id":6,"result":{"contents":{"kind":"markdown","value":"`Label`: parameter 1 of **SHAPE**\n\n`str`: string"},"range":{"end":{"character":14,"line":2},"start":{"character":9,"line":2}}}}
--> {"jsonrpc":"2.0","id":7,"method":"textDocument/hover","params":{"textDocument":{"uri":"{rootUri}/a.vst"},"position":{"line":0,"character":3}}}
<-- {"jsonrpc":"2.0","id":7,"result":{"contents":{"kind":"markdown","value":"**!loadsyntax**\n\nparameters: `file` str\n\nbuilt in"},"range":{"end":{"character":12,"line":0},"start":{"character":1,"line":0}}}}
--> {"jsonrpc":"2.0","id":8,"method":"textDocument/hover","params":{"textDocument":{"uri":"{rootUri}/a.vst"},"position":{"line":4,"character":4}}}
<-- {"jsonrpc":"2.0","id":8,"result":{"contents":{"kind":"markdown","value":"**GROUP** chunk 0x0202\n\nno parameters\n\ndefined by `shapes.cvsb` ({root}/shapes.cvsb)"},"range":{"end":{"character":7,"line":4},"start":{"character":2,"line":4}}}}
--> {"jsonrpc":"2.0","id":9,"method":"textDocument/hover","params":{"textDocument":{"uri":"{rootUri}/a.vst"},"position":{"line":1,"character":7}}}
<-- {"jsonrpc":"2.0","id":9,"result":null}
--> {"jsonrpc":"2.0","id":10,"method":"shutdown"}
<-- {"jsonrpc":"2.0","id":10,"result":null}
--> {"jsonrpc":"2.0","method":"exit"}
=== exit
0
